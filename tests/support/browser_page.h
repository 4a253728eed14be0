// Test support: the web page (scripts/build-web's folder) in Debian's
// headless Chromium, driven through the DevTools protocol over the pipe
// Chromium opens on descriptors 3 and 4 (--remote-debugging-pipe: one JSON
// message after another, each ended by a NUL byte). The page is served from
// 127.0.0.1 by a small server of its own, and Chromium runs with its own
// HOME, XDG folders and a new profile, so nothing of the machine's reaches
// it. Input goes in as the browser's own input events (Input.dispatchKeyEvent
// and Input.dispatchMouseEvent), just as a user's would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/script_parser.h"

namespace pm::test {

// The bytes of base64 `text` (the DevTools protocol's screenshots, the page's
// files); characters outside the alphabet, the padding included, are skipped.
std::string Base64Decode(const std::string& text);

// A static file server on 127.0.0.1, on a port of its own, in a thread of
// its own, until it is destroyed. A file named in `lateFiles` is answered
// that many milliseconds after it is asked for, the others meanwhile, as a
// slow network would bring a large file.
class StaticServer {
 public:
  explicit StaticServer(std::string folder, std::map<std::string, int> lateFiles = {});
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;
  int Port() const { return port_; }

 private:
  void Serve();
  void Answer(int connection);
  std::string Response(const std::string& target) const;

  std::string folder_;
  std::map<std::string, int> lateFiles_;
  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  struct Thread;
  std::unique_ptr<Thread> thread_;
};

// Chromium with one page open, through the DevTools pipe. `home` is a
// folder for its HOME, XDG folders and profile; it may be kept across two
// BrowserPage (the second one then finds the first one's IndexedDB).
class BrowserPage {
 public:
  BrowserPage(const std::string& home, const std::string& url, int width = 1400, int height = 800);
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // The page's expression, evaluated; its value as JSON text ("true",
  // "\"text\"" unquoted for a string). Fails the test on an exception.
  std::string Evaluate(const std::string& expression);
  bool Check(const std::string& expression) { return Evaluate(expression) == "true"; }
  // Waits until `expression` is true, at most `timeoutMs`; whether it was.
  bool WaitFor(const std::string& expression, int timeoutMs = 10000);
  // The program waits for input with nothing queued, its frame shown.
  bool WaitIdle(int timeoutMs = 10000) { return WaitFor("pixmason.idle() || pixmason.ended()", timeoutMs); }

  // One event of a script, through the browser's input, then waits until
  // the program is idle again. Keys go to the canvas; a move or button is
  // at the page pixel's centre on the canvas.
  void Send(const ScriptEvent& event);
  // Each event of `script` in turn.
  void Type(const std::string& script);
  // While the page holds the pointer lock (the mouse mode), the mouse moves
  // the arrow by its motion, as a user's does: a move:X,Y is then sent as
  // the motion from where the arrow is to (X, Y). The arrow's place when the
  // lock begins is the driver's, which the caller knows from the scripted
  // run; moves must stay inside the driver's range to be followed exactly.
  void SetArrowAtLock(int pageX, int pageY);

  // The canvas's 640 x 350 pixels, red, green, blue, alpha.
  std::vector<std::uint8_t> CanvasPixels();

  // Reloads the page. A leave-page prompt the page raises is answered
  // "leave"; whether one came.
  bool Reload();

  // Files chosen in the page's file input (#upload), as a user picks them.
  void Upload(const std::vector<std::string>& paths);
  // Downloads go into `folder` without asking.
  void AllowDownloads(const std::string& folder);
  // `script` runs in every page loaded from now on, before the page's own.
  void RunBeforeEachLoad(const std::string& script);

  // Chromium's own process and every process it started.
  std::vector<pid_t> Processes() const;

  // A DevTools command to the page (or, with !onPage, to the browser), and
  // its answer as JSON text.
  std::string Call(const std::string& method, const std::string& params, bool onPage = true);
  // What the browser shows of the page, as a PNG file's bytes.
  std::string Screenshot();

 private:
  std::string Receive();
  void Handle(const std::string& message);
  void Mouse(const std::string& type, double pageX, double pageY, const std::string& button, int buttons);

  pid_t chromium_ = -1;
  int toChromium_ = -1, fromChromium_ = -1;
  std::string buffer_;
  int nextId_ = 0;
  std::string session_;
  bool leavePromptSeen_ = false;
  double canvasLeft_ = 0, canvasTop_ = 0, canvasWidth_ = 640, canvasHeight_ = 350;
  int buttons_ = 0;
  double pointerX_ = 0, pointerY_ = 0;  // page pixels
  // Where the browser's own pointer is (the page's CSS pixels), and where
  // a locked pointer leads the arrow (page pixels).
  double cssX_ = 0, cssY_ = 0;
  double arrowX_ = 0, arrowY_ = 0;
  bool wasLocked_ = false;
  int arrowAtLockX_ = 0, arrowAtLockY_ = 0;
};

// Where build-web put the page (PM_WEB_SITE), when this build was given one.
std::optional<std::string> WebSiteFolder();

}  // namespace pm::test
