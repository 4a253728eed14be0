// The browser host: the PC's display in the page's <canvas>, the keyboard
// and mouse from the page's events, the browser's clock, and the bell
// through Web Audio. Built by emscripten only; the page's own script
// (web/page.js) holds the browser's side and the program reaches it only
// through this host, so nothing outside hosts/ knows it runs in a browser.
//
// The program's loop blocks in its input reads; with emscripten's Asyncify
// a read that finds nothing waits for the page's next event (or the next
// timed thing) and gives the browser its turn meanwhile, so a page at rest
// costs no processor time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace pm {

class BrowserHost final : public Host {
 public:
  BrowserHost();
  ~BrowserHost() override;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Host. As the window does: every input read takes the page's events
  // into the host's input queue and hands the PC what is due (typed keys
  // into the 15-key buffer as it has room, button reports at once, motion
  // one report per position read while the program samples the pointer).
  // The canvas shows only the rectangles that changed, at most once per
  // display refresh and always before the host waits. While the driver
  // shows its pointer (the mouse mode) the page holds the pointer lock, so
  // the arrow moves by the mouse's motion and the driver's range confines
  // it; a lock the browser ends (it does on Esc) is typed as Esc. The page
  // is told whether the drawing has unsaved changes, so a tab closed with
  // them asks first (the browser's own leave-page prompt).
  void ReadInput(HostPort& pc) override;
  void ReadKeyInput(HostPort& pc) override;
  void ReadPointerInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;
  std::uint64_t NowMs() const override;
  void WakeBy(std::uint64_t deadlineMs) override;
  void Bell() override;
  void Flush(HostPort& pc) override;
  // The page's console (the browser's developer tools) and its message area
  // beside the canvas.
  void WriteConsole(std::string_view text) override;

  // The page's buttons ask for a file of the directory to be made from
  // another (a PNG put into the directory becomes a memory image; a memory
  // image to download becomes a PNG): `from` and `to` are paths. The program
  // answers through this, at the input read that finds the request, and
  // the page is told whether it worked. The host knows nothing of files.
  using FileRequest = std::function<bool(const std::string& from, const std::string& to)>;
  void OnFileRequest(FileRequest handler);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pm
