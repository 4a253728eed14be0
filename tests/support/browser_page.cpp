/*
 * Serves a folder over HTTP on the loopback interface and plays script events into a page in a
 * headless Chromium child process. Requests go down one pipe as JSON ended by a zero byte, and
 * replies and events come back up another; Call pairs a reply with its request by id and passes
 * events it meets on the way to Handle. The constructor has to create a page, attach to it and
 * load the address in that order, because page calls carry the session id it stores. Type feeds
 * Send, which dispatches keys itself and pointer events through Mouse, then waits for the program
 * to come to rest.
 */
#include "support/browser_page.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/hosts/pc_keyboard_layout.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// --- a little JSON, enough for the protocol's answers ---
std::string Quoted(const std::string& text) {
  // Control characters are escaped, the zero byte included, so a message holds no raw zero that
  // would end it early on the pipe. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text
  // whole.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The JSON string that starts at `at` (its opening quote), unescaped; `at`
// moves past it. \uXXXX beyond ASCII is not needed here and is kept as '?'.
std::string ReadString(const std::string& json, std::size_t& at) {
  std::string out;
  // The first step skips the opening quote. An escaped quote is consumed inside the loop, so only
  // an unescaped one ends it.
  for (++at; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\') {
      out += json[at];
      continue;
    }
    const char escape = json[++at];
    switch (escape) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        const int code = std::stoi(json.substr(at + 1, 4), nullptr, 16);
        out += code < 0x80 ? static_cast<char>(code) : '?';
        at += 4;
        break;
      }
      // A quote, a backslash and a slash stand for themselves after the backslash.
      default:
        out += escape;
        break;
    }
  }
  ++at;
  return out;
}

// The value of the first "name": in `json`: a string unquoted, anything else
// as it stands (up to the next ',' or '}'); nothing when it is not there.
std::optional<std::string> Field(const std::string& json, const std::string& name) {
  // The colon must follow the name directly, so this matches compact JSON only. The search ignores
  // nesting: in {"id":3,"result":{"nodeId":7}} the name nodeId gives 7.
  const std::string key = "\"" + name + "\":";
  std::size_t at = json.find(key);
  if (at == std::string::npos) return std::nullopt;
  at += key.size();
  if (json[at] == '"') return ReadString(json, at);
  // This suits numbers, true, false and null. An object or array value would be cut at its first
  // comma or closing brace.
  const std::size_t end = json.find_first_of(",}", at);
  return json.substr(at, end - at);
}

// --- the browser's names for the keys a script types ---
struct DomKey {
  // An empty `text` marks a key that types no character; Send chooses the kind of key event by it.
  std::string key, code, text;
  int modifiers = 0;  // the protocol's: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift
  int virtualKey = 0;
};

// Turns a stroke into what the browser reports for it. A zero character code means the scan code
// decides; otherwise named keys, Ctrl letters and printable ASCII are tried in that order.
// Anything else gives nothing, which Send reports as a test failure.
std::optional<DomKey> DomKeyOf(KeyStroke stroke) {
  // For these keys the browser uses one name for both `key` and `code`; the number is the Windows
  // virtual key code.
  static const std::map<std::uint8_t, std::pair<std::string, int>> kExtended = {
      {scan::kUp, {"ArrowUp", 38}},       {scan::kDown, {"ArrowDown", 40}}, {scan::kLeft, {"ArrowLeft", 37}},
      {scan::kRight, {"ArrowRight", 39}}, {scan::kHome, {"Home", 36}},      {scan::kEnd, {"End", 35}},
      {scan::kPgUp, {"PageUp", 33}},      {scan::kPgDn, {"PageDown", 34}},  {scan::kIns, {"Insert", 45}},
      {scan::kDel, {"Delete", 46}},       {scan::kF1, {"F1", 112}},         {scan::kF2, {"F2", 113}},
      {scan::kF3, {"F3", 114}},           {scan::kF4, {"F4", 115}},         {scan::kF5, {"F5", 116}},
      {scan::kF6, {"F6", 117}},           {scan::kF7, {"F7", 118}},         {scan::kF8, {"F8", 119}},
      {scan::kF9, {"F9", 120}},           {scan::kF10, {"F10", 121}},       {scan::kF11, {"F11", 122}},
      {scan::kF12, {"F12", 123}},
  };
  if (stroke.charCode == 0) {
    const auto found = kExtended.find(stroke.scanCode);
    if (found == kExtended.end()) return std::nullopt;
    return DomKey{found->second.first, found->second.first, "", 0, found->second.second};
  }
  // These come before the Ctrl letters because the ASCII codes of Backspace, Tab and Enter (8, 9,
  // 13) also lie between 1 and 26.
  switch (stroke.charCode) {
    case character::kEnter:
      return DomKey{"Enter", "Enter", "\r", 0, 13};
    case character::kEscape:
      return DomKey{"Escape", "Escape", "", 0, 27};
    case character::kBackspace:
      return DomKey{"Backspace", "Backspace", "", 0, 8};
    case character::kTab:
      return DomKey{"Tab", "Tab", "", 0, 9};
    default:
      break;
  }
  // Codes 1 to 26 are Ctrl with a letter: 19 becomes s, KeyS, modifier 2 and virtual key 83. The
  // text stays empty because the combination types nothing.
  if (stroke.charCode >= 1 && stroke.charCode <= 26) {
    const char letter = static_cast<char>('a' + stroke.charCode - 1);
    return DomKey{std::string(1, letter), std::string("Key") + static_cast<char>(letter - 'a' + 'A'), "", 2,
                  letter - 'a' + 'A'};
  }
  // A letter gets its key code and virtual key from the capital, so a gives KeyA and 65. Digits
  // and punctuation go out with an empty `code` and virtual key 0, and only their text identifies
  // them.
  if (stroke.charCode >= 32 && stroke.charCode < 127) {
    const std::string character(1, static_cast<char>(stroke.charCode));
    const char upper = static_cast<char>(std::toupper(stroke.charCode));
    const bool letter = upper >= 'A' && upper <= 'Z';
    return DomKey{character, letter ? std::string("Key") + upper : "", character, 0, letter ? upper : 0};
  }
  return std::nullopt;
}

// Asks every 10 ms without blocking. True means the child has also been reaped, so its pid must
// not be signalled or waited for again.
bool WaitForExit(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

// Collects six bits per digit and emits a byte whenever eight are there. For TQ== the digits 19
// and 16 make 1232 in twelve bits; shifted right by 4 that is 77, the letter M, and the four bits
// left over are dropped.
std::string Base64Decode(const std::string& text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const std::size_t value = kDigits.find(c);
    // Padding and line breaks are not digits and are passed over.
    if (value == std::string::npos) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// --- the server ---
struct StaticServer::Thread {
  // Runs the accept loop, which is also the only place that adds to `late`. The destructor joins
  // this thread first, so it can then walk `late` without a lock.
  std::thread thread;
  // The late answers, each in a thread of its own.
  std::vector<std::thread> late;
};

namespace {

// A send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a connection the
// browser has dropped into an error return instead of a SIGPIPE that would end the test program.
void SendAll(int connection, const std::string& answer) {
  for (std::size_t sent = 0; sent < answer.size();) {
    const ssize_t wrote = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

StaticServer::StaticServer(std::string folder, std::map<std::string, int> lateFiles)
    : folder_(std::move(folder)), lateFiles_(std::move(lateFiles)) {
  // Close-on-exec keeps the socket out of the Chromium process forked later.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in `address` is still zero, so bind picks a free one and getsockname writes it back.
  // If a step fails, no thread is started and the destructor only closes descriptors.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot serve the page on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::make_unique<Thread>();
  // Started last, since the loop uses the listener, the stop pipe and, for late files, `thread_`
  // itself.
  thread_->thread = std::thread([this] { Serve(); });
}

// Wakes the loop, joins it, then waits for the late answers to run out their delays. Descriptors
// are closed only after that, when no thread uses them any more.
StaticServer::~StaticServer() {
  if (thread_) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(stop_[1], &byte, 1);
    thread_->thread.join();
    for (std::thread& late : thread_->late) late.join();
  }
  for (const int fd : {listener_, stop_[0], stop_[1]}) {
    if (fd >= 0) close(fd);
  }
}

// Takes one connection at a time. A late file does not hold up the next request, because Answer
// hands it to another thread.
void StaticServer::Serve() {
  pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0) continue;
    // Tested before the listener, so a stop wins over a connection that is waiting too.
    if ((waits[1].revents & POLLIN) != 0) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
  }
}

// Owns the connection: each way out closes it or passes it to a late thread that does.
void StaticServer::Answer(int connection) {
  std::string request;
  char chunk[4096];
  // TCP may deliver the request in pieces, so reading goes on until the blank line that ends the
  // headers.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = read(connection, chunk, sizeof chunk);
    if (got <= 0) {
      close(connection);
      return;
    }
    request.append(chunk, static_cast<std::size_t>(got));
  }
  std::istringstream line(request.substr(0, request.find("\r\n")));
  std::string method, target;
  line >> method >> target;
  // A query or fragment plays no part in finding the file: /index.html?x=1 is served as
  // /index.html.
  target = target.substr(0, target.find_first_of("?#"));
  if (target == "/") target = "/index.html";
  // A method other than GET is given an empty target, which Response answers with 404.
  const std::string answer = method == "GET" ? Response(target) : Response("");
  // The names in `lateFiles_` have no leading slash.
  const auto late = lateFiles_.find(target.substr(1));
  if (late == lateFiles_.end()) {
    SendAll(connection, answer);
    close(connection);
    return;
  }
  // The answer is captured by value because this call returns before it is sent. Its contents were
  // read before the delay began.
  thread_->late.emplace_back([connection, answer, delay = late->second] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    SendAll(connection, answer);
    close(connection);
  });
}

// Builds the whole reply, headers and body. An empty target, one with two dots in a row and a file
// that cannot be opened all get the same 404.
std::string StaticServer::Response(const std::string& target) const {
  // Browsers compile WebAssembly while it streams in only when it arrives as application/wasm.
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"}, {".wasm", "application/wasm"}};
  // The leading slash has to go: joining an absolute path would replace the folder instead of
  // extending it. The minimum keeps an empty target from throwing.
  const fs::path path = fs::path(folder_) / target.substr(std::min<std::size_t>(1, target.size()));
  std::ifstream file(path, std::ios::binary);
  std::string header, body;
  if (target.empty() || target.find("..") != std::string::npos || !file) {
    body = "not found";
    header = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
  } else {
    body.assign(std::istreambuf_iterator<char>(file), {});
    const auto type = kTypes.find(path.extension().string());
    header = "HTTP/1.1 200 OK\r\nContent-Type: " +
             (type == kTypes.end() ? std::string("application/octet-stream") : type->second) + "\r\n";
  }
  header += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return header + body;
}

// --- the browser ---
BrowserPage::BrowserPage(const std::string& home, const std::string& url, int width, int height) {
  fs::create_directories(home + "/config");
  fs::create_directories(home + "/cache");
  fs::create_directories(home + "/data");
  int commands[2], answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes for the DevTools protocol";
    return;
  }
  // Built before the fork so that the argument list in the child can point into these strings.
  const std::string profile = "--user-data-dir=" + home + "/profile";
  const std::string size = "--window-size=" + std::to_string(width) + "," + std::to_string(height);
  const std::string log = home + "/chromium.log";
  chromium_ = fork();
  if (chromium_ == 0) {
    // Chromium reads the protocol on 3 and writes it on 4. The pipes are
    // moved out of the way first: a pipe that is already 3 or 4 would keep
    // its close-on-exec flag through dup2 and be gone in Chromium.
    const int in = fcntl(commands[0], F_DUPFD, 10);
    const int out = fcntl(answers[1], F_DUPFD, 10);
    dup2(in, 3);
    dup2(out, 4);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (logFd >= 0) {
      dup2(logFd, 1);
      dup2(logFd, 2);
    }
    // Settings, cache and data go under `home`, so the browser does not touch those of the user
    // running the tests.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Root (CI) has no sandbox to offer Chromium.
    const char* args[] = {"chromium",
                          "--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--no-first-run",
                          "--no-default-browser-check",
                          "--disable-extensions",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--remote-debugging-pipe",
                          profile.c_str(),
                          size.c_str(),
                          "about:blank",
                          nullptr};
    execvp("chromium", const_cast<char* const*>(args));
    // Reached only when chromium could not be started. _exit skips the exit handlers and the
    // buffered output the child copied from the test program.
    _exit(127);
  }
  // The parent drops the child's ends. If it kept the writing end of the answers, Receive would
  // never see the pipe close when Chromium ends.
  close(commands[0]);
  close(answers[1]);
  toChromium_ = commands[1];
  fromChromium_ = answers[0];
  if (chromium_ < 0) {
    ADD_FAILURE() << "cannot start chromium";
    return;
  }
  // Sent to the browser itself, since there is no session yet to address a page with.
  const std::string target = Call("Target.createTarget", R"({"url":"about:blank"})", false);
  const auto targetId = Field(target, "targetId");
  if (!targetId) {
    ADD_FAILURE() << "no page in chromium: " << target;
    return;
  }
  // With flatten, page messages share this one pipe and are told apart by their session id.
  const std::string attached =
      Call("Target.attachToTarget", "{\"targetId\":" + Quoted(*targetId) + ",\"flatten\":true}", false);
  const auto session = Field(attached, "sessionId");
  if (!session) {
    ADD_FAILURE() << "cannot attach to the page: " << attached;
    return;
  }
  session_ = *session;
  // Without this the protocol sends no page events, and Handle would not hear of a leave-page
  // prompt.
  Call("Page.enable", "{}");
  Call("Page.navigate", "{\"url\":" + Quoted(url) + "}");
  if (!WaitFor("!!(window.pixmason && pixmason.firstFrameMs() !== null)")) {
    ADD_FAILURE() << "the page showed no frame";
    return;
  }
  // The canvas box in CSS pixels, joined with spaces so that Field returns one plain string and
  // the stream below can read four numbers.
  const std::string rect = Evaluate(
      "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
      " return [r.left, r.top, r.width, r.height].join(' '); })()");
  std::istringstream(rect) >> canvasLeft_ >> canvasTop_ >> canvasWidth_ >> canvasHeight_;
  // The browser's pointer starts over the middle of the canvas, so that a
  // locked pointer has room to move every way. Outside the mouse mode the
  // driver's ratio moves the arrow by motion, and a first report only says
  // where motion starts: the driver stays where it is.
  cssX_ = canvasLeft_ + canvasWidth_ / 2;
  cssY_ = canvasTop_ + canvasHeight_ / 2;
  std::ostringstream params;
  params << "{\"type\":\"mouseMoved\",\"x\":" << cssX_ << ",\"y\":" << cssY_ << "}";
  Call("Input.dispatchMouseEvent", params.str());
}

BrowserPage::~BrowserPage() {
  if (chromium_ > 0) {
    // Closing the browser lets it write its profile (IndexedDB) out whole.
    if (toChromium_ >= 0) {
      // Written directly, without waiting for a reply. The extra byte in the length is the
      // terminating zero that ends every message.
      const std::string close = "{\"id\":" + std::to_string(++nextId_) + ",\"method\":\"Browser.close\"}";
      [[maybe_unused]] const ssize_t ignored = write(toChromium_, close.c_str(), close.size() + 1);
    }
    // Ten seconds to leave by itself; after that it is killed and reaped, so no zombie stays
    // behind.
    if (!WaitForExit(chromium_, 10000)) {
      kill(chromium_, SIGKILL);
      waitpid(chromium_, nullptr, 0);
    }
  }
  for (const int fd : {toChromium_, fromChromium_}) {
    if (fd >= 0) close(fd);
  }
}

// Returns one message without its zero byte. A read may bring several messages or part of one; the
// rest waits in `buffer_` for the next call. Empty text means a failure that has already been
// reported.
std::string BrowserPage::Receive() {
  for (;;) {
    const std::size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      std::string message = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return message;
    }
    pollfd wait{fromChromium_, POLLIN, 0};
    if (poll(&wait, 1, 30000) <= 0) {
      ADD_FAILURE() << "chromium said nothing for 30 s";
      return {};
    }
    char chunk[65536];
    const ssize_t got = read(fromChromium_, chunk, sizeof chunk);
    if (got <= 0) {
      ADD_FAILURE() << "chromium closed the DevTools pipe";
      return {};
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

// Events that need an answer of their own: a leave-page prompt is answered
// "leave", as a user who reloads a page means it.
void BrowserPage::Handle(const std::string& message) {
  // All other events are dropped here.
  if (Field(message, "method") != "Page.javascriptDialogOpening") return;
  leavePromptSeen_ = Field(message, "type") == "beforeunload";
  // The id comes from the same counter as Call's, so it matches no waiting request, and Call skips
  // the reply when it arrives.
  const std::string answer = "{\"id\":" + std::to_string(++nextId_) +
                             ",\"method\":\"Page.handleJavaScriptDialog\",\"params\":{\"accept\":true},"
                             "\"sessionId\":" +
                             Quoted(session_) + "}";
  [[maybe_unused]] const ssize_t ignored = write(toChromium_, answer.c_str(), answer.size() + 1);
}

// Blocks until the reply with this id arrives. A protocol error comes back as an ordinary reply,
// and callers notice it by the field that is not there.
std::string BrowserPage::Call(const std::string& method, const std::string& params, bool onPage) {
  const int id = ++nextId_;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + Quoted(method) + ",\"params\":" + params;
  if (onPage) message += ",\"sessionId\":" + Quoted(session_);
  message += "}";
  if (write(toChromium_, message.c_str(), message.size() + 1) != static_cast<ssize_t>(message.size() + 1)) {
    ADD_FAILURE() << "cannot write to chromium";
    return {};
  }
  // The comma belongs to the match: without it, id 1 would also accept the reply to id 12.
  const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
  for (;;) {
    std::string answer = Receive();
    if (answer.empty()) return {};
    if (answer.starts_with(prefix)) return answer;
    if (!answer.starts_with("{\"id\":")) Handle(answer);
  }
}

// Gives the result as text: a string unquoted, a boolean as true or false, and an empty string
// when the expression has no value.
std::string BrowserPage::Evaluate(const std::string& expression) {
  const std::string answer =
      Call("Runtime.evaluate", "{\"expression\":" + Quoted(expression) + ",\"returnByValue\":true}");
  if (answer.find("\"exceptionDetails\"") != std::string::npos) {
    ADD_FAILURE() << expression << " threw: " << answer.substr(0, 500);
    return {};
  }
  return Field(answer, "value").value_or("");
}

// Tests the expression at least once, even with a timeout of zero, and stops early after a fatal
// test failure.
bool BrowserPage::WaitFor(const std::string& expression, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // While a page is replaced, its names are not there yet.
    if (Check("(() => { try { return !!(" + expression + "); } catch (error) { return false; } })()")) return true;
    if (std::chrono::steady_clock::now() > deadline || ::testing::Test::HasFatalFailure()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Kept until Mouse first finds the pointer locked; from there it counts movement.
void BrowserPage::SetArrowAtLock(int pageX, int pageY) {
  arrowAtLockX_ = pageX;
  arrowAtLockY_ = pageY;
}

// Positions are pixels of the 640 by 350 page. Unlocked, they map straight onto the canvas;
// locked, only the difference from the last arrow position counts.
void BrowserPage::Mouse(const std::string& type, double pageX, double pageY, const std::string& button, int buttons) {
  // The lock is asked for as the program shows its arrow and granted a
  // moment later: the mouse waits for the page to have what it asked.
  EXPECT_TRUE(WaitFor("pixmason.pointerLocked() === pixmason.pointerLockWanted()"));
  const bool locked = Check("pixmason.pointerLocked()");
  // Only the change to locked takes the stored position. Doing it on every call would undo the
  // movement tracked since.
  if (locked && !wasLocked_) {
    arrowX_ = arrowAtLockX_;
    arrowY_ = arrowAtLockY_;
  }
  wasLocked_ = locked;
  // The half aims at the middle of the pixel: with the canvas at 0 and 1280 wide, page x 100
  // becomes 201.
  double x = canvasLeft_ + (pageX + 0.5) * canvasWidth_ / 640;
  double y = canvasTop_ + (pageY + 0.5) * canvasHeight_ / 350;
  if (locked) {
    // An arrow going from 320 to 330 on a canvas 1280 wide moves the browser's pointer 20 CSS
    // pixels from where it was.
    x = cssX_ + (pageX - arrowX_) * canvasWidth_ / 640;
    y = cssY_ + (pageY - arrowY_) * canvasHeight_ / 350;
    arrowX_ = pageX;
    arrowY_ = pageY;
  }
  // Kept in both modes, so that a lock taken later starts from where the pointer really is.
  cssX_ = x;
  cssY_ = y;
  std::ostringstream params;
  params << "{\"type\":\"" << type << "\",\"x\":" << x << ",\"y\":" << y << ",\"button\":\"" << button
         << "\",\"buttons\":" << buttons << ",\"clickCount\":" << (type == "mouseMoved" ? 0 : 1) << "}";
  Call("Input.dispatchMouseEvent", params.str());
}

void BrowserPage::Send(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key: {
      const std::optional<DomKey> key = DomKeyOf(event.key);
      if (!key) {
        ADD_FAILURE() << "no browser key for character " << int{event.key.charCode} << ", scan code "
                      << int{event.key.scanCode};
        return;
      }
      std::ostringstream params;
      params << "\"key\":" << Quoted(key->key) << ",\"code\":" << Quoted(key->code)
             << ",\"windowsVirtualKeyCode\":" << key->virtualKey << ",\"modifiers\":" << key->modifiers;
      // A keyDown with text also types the character; a rawKeyDown only reports the key.
      const std::string down = key->text.empty() ? "rawKeyDown" : "keyDown";
      const std::string text = key->text.empty() ? "" : ",\"text\":" + Quoted(key->text);
      Call("Input.dispatchKeyEvent", "{\"type\":\"" + down + "\"," + params.str() + text + "}");
      Call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + params.str() + "}");
      break;
    }
    case ScriptEvent::Kind::Move:
      // Remembered because button events carry on from here. Buttons still held go along with the
      // move, which makes it a drag.
      pointerX_ = event.x;
      pointerY_ = event.y;
      Mouse("mouseMoved", pointerX_, pointerY_, "none", buttons_);
      break;
    case ScriptEvent::Kind::Button:
    case ScriptEvent::Kind::Click: {
      const bool left = event.button == MouseButton::Left;
      const int bit = left ? 1 : 2;
      const std::string name = left ? "left" : "right";
      // A click is a press and a release at one spot; a button event is one of the two. The mask
      // changes before each call because the browser expects the buttons held after the event.
      const bool press = event.kind == ScriptEvent::Kind::Click || event.down;
      const bool release = event.kind == ScriptEvent::Kind::Click || !event.down;
      if (press) {
        buttons_ |= bit;
        Mouse("mousePressed", pointerX_, pointerY_, name, buttons_);
      }
      if (release) {
        buttons_ &= ~bit;
        Mouse("mouseReleased", pointerX_, pointerY_, name, buttons_);
      }
      break;
    }
    case ScriptEvent::Kind::Shot:
      break;
  }
  EXPECT_TRUE(WaitIdle()) << "the program did not come to rest after the event of line " << event.line;
}

void BrowserPage::Type(const std::string& script) {
  ScriptReader reader(script);
  ScriptEvent event;
  std::string shotFile;
  // Events before a mistake in the script are still played; the error is reported once the reader
  // stops. Names of shot files are not used here.
  while (reader.Next(event, shotFile)) {
    Send(event);
    if (::testing::Test::HasFatalFailure()) return;
  }
  ASSERT_EQ(reader.Error(), "");
}

std::vector<std::uint8_t> BrowserPage::CanvasPixels() {
  const std::string bytes = Base64Decode(Evaluate("pixmason.pixels()"));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A page script may not put paths into a file input, so the protocol does it. The document is
// asked for first because the query starts from its node id, a number that goes into the next
// request unquoted.
void BrowserPage::Upload(const std::vector<std::string>& paths) {
  const auto root = Field(Call("DOM.getDocument", "{\"depth\":0}"), "nodeId");
  ASSERT_TRUE(root);
  const auto input = Field(Call("DOM.querySelector", "{\"nodeId\":" + *root + ",\"selector\":\"#upload\"}"), "nodeId");
  ASSERT_TRUE(input);
  std::string files;
  for (const std::string& path : paths) files += (files.empty() ? "" : ",") + Quoted(path);
  Call("DOM.setFileInputFiles", "{\"nodeId\":" + *input + ",\"files\":[" + files + "]}");
}

// A browser command, not a page one, so it is sent without the session id.
void BrowserPage::AllowDownloads(const std::string& folder) {
  Call("Browser.setDownloadBehavior", "{\"behavior\":\"allow\",\"downloadPath\":" + Quoted(folder) + "}", false);
}

// Takes effect from the next load on, ahead of the page's own scripts; the document already shown
// is not touched.
void BrowserPage::RunBeforeEachLoad(const std::string& script) {
  Call("Page.addScriptToEvaluateOnNewDocument", "{\"source\":" + Quoted(script) + "}");
}

std::string BrowserPage::Screenshot() {
  return Base64Decode(Field(Call("Page.captureScreenshot", "{}"), "data").value_or(""));
}

// Tells whether the page asked before it was left. The flag is cleared first and read after the
// wait, because the prompt is handled while replies are being read.
bool BrowserPage::Reload() {
  leavePromptSeen_ = false;
  // The page before the reload must not pass for the page after it.
  Evaluate("window.pmReloading = true");
  Call("Page.reload", "{}");
  EXPECT_TRUE(WaitFor("!window.pmReloading && window.pixmason && pixmason.firstFrameMs() !== null"))
      << "no frame after the reload";
  return leavePromptSeen_;
}

// Lists Chromium and all its descendants, from one pass over /proc that notes each process's
// parent.
std::vector<pid_t> BrowserPage::Processes() const {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The process name stands in brackets and may itself hold spaces or brackets, so the last one
    // is sought. State and parent follow two characters on. A process that has ended meanwhile
    // gives no text and is skipped.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[std::stoi(name)] = parent;
  }
  std::vector<pid_t> tree{chromium_};
  // Repeated until a pass adds nothing, since a child can have a lower number than its parent and
  // come first in the map.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (std::find(tree.begin(), tree.end(), parent) != tree.end() &&
          std::find(tree.begin(), tree.end(), pid) == tree.end()) {
        tree.push_back(pid);
        grew = true;
      }
    }
  }
  return tree;
}

// The folder is fixed when the tests are built; a build without PM_WEB_SITE gives nothing.
std::optional<std::string> WebSiteFolder() {
#ifdef PM_WEB_SITE
  return std::string(PM_WEB_SITE);
#else
  return std::nullopt;
#endif
}

}  // namespace pm::test
