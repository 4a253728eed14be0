#include "platform/hosts/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ega_palette.h"
#include "platform/hosts/browser_keys.h"
#include "platform/hosts/frame_changes.h"
#include "platform/hosts/input_queue.h"
#include "platform/hosts/pointer_motion.h"
#include "platform/mouse_pointer.h"

namespace pm {
namespace {

// One event of the page, as the page's script hands it over: what kind, and
// what goes with it. The script writes the fields at these offsets.
enum class PageEventKind : int {
  None = 0,
  Key = 1,
  Position = 2,
  Motion = 3,
  Button = 4,
  LockLost = 5,
  FileRequest = 6
};
struct PageEvent {
  int kind = 0;
  int button = 0;  // 0 left, 1 right
  int down = 0;
  int modifiers = 0;    // 1 Ctrl, 2 Alt, 4 Shift, 8 Meta
  double x = 0, y = 0;  // page pixels: a position, or the motion of a locked pointer
  char key[32] = {};
  char code[32] = {};
  char from[256] = {};  // a file request's two paths
  char to[256] = {};
};
static_assert(offsetof(PageEvent, x) == 16 && offsetof(PageEvent, key) == 32 && offsetof(PageEvent, code) == 64 &&
              offsetof(PageEvent, from) == 96 && offsetof(PageEvent, to) == 352);

constexpr std::uint64_t kFrameIntervalMs = 1000 / 60;

// The EGA's colours as the canvas takes them: red, green, blue, alpha.
constexpr std::array<std::array<std::uint8_t, 4>, 16> kCanvasColours = [] {
  std::array<std::array<std::uint8_t, 4>, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {kEgaPalette[i].red, kEgaPalette[i].green, kEgaPalette[i].blue, 0xFF};
  }
  return colours;
}();
// A wait with no deadline at all.
constexpr double kForever = -1;

}  // namespace

// The page's side, in web/page.js (Module.pmPage). The bodies are
// JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(int, PageTakeEvent, (PageEvent * event), { return Module.pmPage.takeEvent(event); });
EM_ASYNC_JS(void, PageWaitForEvent, (double timeoutMs), { await Module.pmPage.waitForEvent(timeoutMs); });
// `rgba` is the whole 640 x 350 picture, 4 bytes a pixel; the rectangle is
// what changed.
EM_JS(void, PagePaint, (const std::uint8_t* rgba, int x, int y, int width, int height),
      { Module.pmPage.paint(rgba, x, y, width, height); });
EM_JS(void, PageSetUnsaved, (int unsaved), { Module.pmPage.setUnsaved(unsaved); });
EM_JS(void, PageSetPointerLock, (int locked), { Module.pmPage.setPointerLock(locked); });
EM_JS(void, PageSetResting, (int resting), { Module.pmPage.setResting(resting); });
EM_JS(void, PageBell, (), { Module.pmPage.bell(); });
EM_JS(void, PageEnded, (), { Module.pmPage.ended(); });
EM_JS(void, PageFileRequestDone, (int done), { Module.pmPage.fileRequestDone(done); });
EM_JS(void, PageConsole, (const char* text, int length), { Module.pmPage.console(UTF8ToString(text, length)); });
// clang-format on

struct BrowserHost::Impl {
  std::uint64_t Now() const { return static_cast<std::uint64_t>(emscripten_get_now() - startMs); }

  // --- frames ---
  bool FrameOutdated(const HostPort& pc) const {
    const MouseDriver& mouse = pc.mouse();
    if (!presentedOnce || pc.screen().Version() != shownVersion || mouse.PointerShown() != shownPointer) return true;
    return mouse.PointerShown() && (mouse.X() != shownPointerX || mouse.Y() != shownPointerY);
  }

  void Present(const HostPort& pc) {
    composed = pc.screen().ShownPage();
    OverlayMousePointer(pc.mouse(), composed);
    shownVersion = pc.screen().Version();
    shownPointer = pc.mouse().PointerShown();
    shownPointerX = pc.mouse().X();
    shownPointerY = pc.mouse().Y();
    if (!presentedOnce) {
      Paint({0, 0, kPageWidth - 1, kPageHeight - 1});
      presentedOnce = true;
    } else {
      for (const PageRect& rect : DifferingRects(shown, composed)) Paint(rect);
    }
    shown = composed;
    lastFrameMs = Now();
  }

  // One rectangle of the composed frame, in the EGA's colours, to the canvas.
  void Paint(const PageRect& rect) {
    for (int y = rect.y1; y <= rect.y2; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kPageWidth;
      for (int x = rect.x1; x <= rect.x2; ++x) {
        std::memcpy(&rgba[(row + x) * 4], kCanvasColours[composed.pixels[row + x] & 0x0F].data(), 4);
      }
    }
    PagePaint(rgba.get(), rect.x1, rect.y1, rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1);
  }

  void PresentIfDue(const HostPort& pc) {
    if (FrameOutdated(pc) && Now() - lastFrameMs >= kFrameIntervalMs) Present(pc);
  }

  // What the page is told of the program: unsaved work (for the leave-page
  // prompt) and whether the pointer is to be locked (while the driver shows
  // its arrow).
  void TellPage(const HostPort& pc) {
    const bool unsavedNow = pc.HasUnsavedChanges();
    if (unsavedNow != unsaved) {
      unsaved = unsavedNow;
      PageSetUnsaved(unsaved ? 1 : 0);
    }
    const bool lockNow = pc.mouse().PointerShown();
    if (lockNow != lockWanted) {
      lockWanted = lockNow;
      PageSetPointerLock(lockWanted ? 1 : 0);
      // A locked pointer starts where the arrow is; an unlocked one where
      // the page's pointer next reports.
      virtualX = pc.mouse().X() + 0.5;
      virtualY = pc.mouse().Y() + 0.5;
      motion.Restart();
    }
  }

  // --- the page's events into the input queue ---
  void Handle(const PageEvent& event, HostPort& pc) {
    switch (static_cast<PageEventKind>(event.kind)) {
      case PageEventKind::Key: {
        const BrowserModifiers modifiers{(event.modifiers & 1) != 0, (event.modifiers & 2) != 0,
                                         (event.modifiers & 4) != 0, (event.modifiers & 8) != 0};
        if (const auto key = KeyStrokeOfBrowserKey(event.key, event.code, modifiers)) input.QueueKey(*key);
        break;
      }
      case PageEventKind::LockLost:
        // The browser ends a pointer lock on Esc and keeps the key itself:
        // the program is given its Esc all the same.
        input.QueueKey(*KeyStrokeOfBrowserKey("Escape", "Escape", {}));
        break;
      case PageEventKind::Position:
        input.QueueReport(MouseReport{.x = event.x, .y = event.y}, pc);
        break;
      case PageEventKind::Motion:
        virtualX += event.x;
        virtualY += event.y;
        input.QueueReport(MouseReport{.x = virtualX, .y = virtualY}, pc);
        break;
      case PageEventKind::Button: {
        // A locked pointer clicks where the arrow is being led.
        const bool locked = event.x < 0;
        MouseReport report{.isButton = true,
                           .x = locked ? virtualX : event.x,
                           .y = locked ? virtualY : event.y,
                           .button = event.button == 0 ? MouseButton::Left : MouseButton::Right,
                           .down = event.down != 0};
        input.QueueReport(report, pc);
        break;
      }
      case PageEventKind::FileRequest:
        PageFileRequestDone(fileRequest && fileRequest(event.from, event.to) ? 1 : 0);
        break;
      case PageEventKind::None:
        break;
    }
  }

  void Pump(HostPort& pc) {
    PageEvent event;
    while (PageTakeEvent(&event) != 0) Handle(event, pc);
  }

  void DeliverReport(HostPort& pc, const MouseReport& report) {
    const PointerTarget target = motion.Follow(report.x, report.y, pc.mouse());
    pc.MovePointer(target.x, target.y);
    if (report.isButton) pc.SetButton(report.button, report.down);
    // A locked pointer that the driver's range held back, or that drifted
    // from the arrow, is put back under it, as the window warps its pointer.
    if (lockWanted && PointerMotion::PartedFromArrow(report.x, report.y, pc.mouse())) {
      virtualX = pc.mouse().X() + 0.5;
      virtualY = pc.mouse().Y() + 0.5;
      motion.Restart();
      motion.Follow(virtualX, virtualY, pc.mouse());
    }
  }

  // Sleeps until the page's next event or `deadline`, giving the browser
  // its turn; the frame is brought up to date first.
  void Sleep(HostPort& pc, std::optional<std::uint64_t> deadline, bool resting) {
    if (FrameOutdated(pc)) Present(pc);
    if (wakeBy) deadline = deadline ? std::min(*deadline, *wakeBy) : *wakeBy;
    double timeout = kForever;
    if (deadline) {
      const std::uint64_t now = Now();
      if (*deadline <= now) return;
      timeout = static_cast<double>(*deadline - now);
    }
    if (resting) PageSetResting(1);
    PageWaitForEvent(timeout);
    if (resting) PageSetResting(0);
    Pump(pc);
  }

  void Read(HostPort& pc, ReadKind kind) {
    input.CountRead();
    Pump(pc);
    TellPage(pc);
    bool delivered = input.FeedKeys(pc);
    delivered = input.DeliverMouse(pc, kind) || delivered;
    PresentIfDue(pc);
    if (delivered || (kind == ReadKind::KeyPoll && pc.KeysWaiting())) {
      emptyReads = 0;
      return;
    }
    if (++emptyReads < kEmptyReadsBeforeSleep) return;
    Sleep(pc, std::nullopt, true);
    emptyReads = 0;
    input.FeedKeys(pc);
    input.DeliverMouse(pc, kind);
    PresentIfDue(pc);
  }

  double startMs = emscripten_get_now();
  InputQueue input{[this](const MouseReport& report, HostPort& pc) { DeliverReport(pc, report); }};
  PointerMotion motion;
  Page composed{};
  Page shown{};
  std::unique_ptr<std::uint8_t[]> rgba =
      std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kPageWidth) * kPageHeight * 4);
  bool presentedOnce = false;
  std::uint64_t shownVersion = 0;
  bool shownPointer = false;
  int shownPointerX = -1, shownPointerY = -1;
  std::uint64_t lastFrameMs = 0;
  bool unsaved = false;
  bool lockWanted = false;
  double virtualX = 0, virtualY = 0;
  int emptyReads = 0;
  std::optional<std::uint64_t> wakeBy;
  FileRequest fileRequest;
};

BrowserHost::BrowserHost() : impl_(std::make_unique<Impl>()) {}
// The program has ended: the page says so, and asks nothing when the tab
// is closed.
BrowserHost::~BrowserHost() { PageEnded(); }

void BrowserHost::OnFileRequest(FileRequest handler) { impl_->fileRequest = std::move(handler); }

void BrowserHost::ReadInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::Any);
  impl_->wakeBy.reset();
}

void BrowserHost::ReadKeyInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::KeyPoll);
  impl_->wakeBy.reset();
}

void BrowserHost::ReadPointerInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::PointerPosition);
  impl_->wakeBy.reset();
}

void BrowserHost::WakeBy(std::uint64_t deadlineMs) {
  impl_->wakeBy = impl_->wakeBy ? std::min(*impl_->wakeBy, deadlineMs) : deadlineMs;
}

void BrowserHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  for (;;) {
    impl_->Pump(pc);
    impl_->TellPage(pc);
    impl_->input.DeliverAllMouse(pc);
    const bool keyPressed = impl_->input.FeedKeys(pc);
    impl_->PresentIfDue(pc);
    if (keyPressed || impl_->Now() >= deadlineMs) {
      impl_->wakeBy.reset();
      return;
    }
    // The program's own deadline ends no pause: once passed, it is dropped.
    if (impl_->wakeBy && *impl_->wakeBy <= impl_->Now()) impl_->wakeBy.reset();
    impl_->Sleep(pc, deadlineMs, false);
  }
}

std::uint64_t BrowserHost::NowMs() const { return impl_->Now(); }

void BrowserHost::Bell() { PageBell(); }

void BrowserHost::Flush(HostPort& pc) {
  impl_->TellPage(pc);
  impl_->Present(pc);
}

void BrowserHost::WriteConsole(std::string_view text) { PageConsole(text.data(), static_cast<int>(text.size())); }

}  // namespace pm
