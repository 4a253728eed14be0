#include "platform/hosts/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <optional>

#include "platform/hosts/close_question.h"
#include "platform/hosts/pointer_motion.h"
#include "platform/hosts/window_bell.h"
#include "platform/hosts/window_frame.h"
#include "platform/hosts/window_keys.h"
#include "platform/mouse_pointer.h"

namespace pm {
namespace {

constexpr const char* kWindowTitle = "PIXEL MASONRY";
constexpr int kDefaultRefreshHz = 60;
constexpr int kMillisecondsPerSecond = 1000;

// The program polls: a loop that finds nothing makes read after read. After
// this many reads in a row that brought nothing new (two passes of the
// longest polling loop, the colour choice by mouse with four reads a pass)
// the program is at rest, and the host sleeps until the next event or the
// next thing that is timed, with no ceiling.
constexpr int kEmptyReadsBeforeSleep = 8;
// A program that made no position read in this many reads is not sampling
// the pointer (the mouse mode waiting for a click): it is given the latest
// position at once instead of one report per read. The painting loop reads
// the position every second read, the colour choice every fourth; by the
// time the host sleeps, a program that stopped sampling counts as not
// sampling any more.
constexpr std::uint64_t kReadsWithoutSampling = kEmptyReadsBeforeSleep;
// Bounds on what the host keeps for a program that does not read: a paste
// of a long text, or a pointer moved for minutes while nothing samples it.
constexpr std::size_t kMostQueuedKeys = 65536;
constexpr std::size_t kMostQueuedReports = 4096;

// One report of the system's mouse: where in the window, and there in page
// pixels (fractional, possibly beyond the page).
struct MouseReport {
  bool isButton = false;
  int windowX = 0, windowY = 0;
  double x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  bool down = false;
};

// While the arrow moves by motion, the system pointer (hidden over the
// picture) drifts from it; once it is this many page pixels away it is put
// back under the arrow, so it cannot leave the window while the arrow stays.
constexpr double kMostDrift = 16;

}  // namespace

struct WindowHost::Impl {
  // The window and SDL's connections to the window system are left to the
  // end of the process, which the host's end is. SDL wakes its own waits
  // through a second connection that sends a message to the window; one of
  // those may still be on its way when the program ends, and closing that
  // connection after the window was destroyed turns the server's refusal
  // into an X error that exits the process with status 1.
  ~Impl() { bell.reset(); }

  std::uint64_t Now() const { return SDL_GetTicks64() - startTicks; }

  // --- frames ---
  bool FrameOutdated(const HostPort& pc) const {
    const MouseDriver& mouse = pc.mouse();
    if (surfaceStale || noticeChanged || pc.screen().Version() != shownVersion ||
        mouse.PointerShown() != shownPointer) {
      return true;
    }
    return mouse.PointerShown() && (mouse.X() != shownPointerX || mouse.Y() != shownPointerY);
  }

  // What the window is to show: the shown page, the driver's arrow over it,
  // and the close question while it is asked.
  void Compose(const HostPort& pc) {
    composed = pc.screen().ShownPage();
    OverlayMousePointer(pc.mouse(), composed);
    if (askingToClose) {
      OverlayCloseQuestion(composed);
    } else if (!notice.empty()) {
      OverlayMessageLine(composed, notice);
    }
  }

  // The frame composed last is what the window shows now.
  void RecordShown(const HostPort& pc) {
    shownVersion = pc.screen().Version();
    noticeChanged = false;
    shownPointer = pc.mouse().PointerShown();
    shownPointerX = pc.mouse().X();
    shownPointerY = pc.mouse().Y();
  }

  void Present(const HostPort& pc) {
    if (surfaceStale) {
      frame.SurfaceChanged(SDL_GetWindowSurface(window));
      surfaceStale = false;
    }
    Compose(pc);
    RecordShown(pc);
    const std::vector<SDL_Rect>& painted = frame.Show(composed);
    if (!painted.empty()) {
      SDL_UpdateWindowSurfaceRects(window, painted.data(), static_cast<int>(painted.size()));
      lastFrameMs = Now();
    } else if (resendWhole) {
      SDL_UpdateWindowSurface(window);
    }
    resendWhole = false;
  }

  bool FrameDue() const { return Now() - lastFrameMs >= frameIntervalMs; }

  void PresentIfDue(const HostPort& pc) {
    if ((FrameOutdated(pc) && FrameDue()) || resendWhole) Present(pc);
    UpdateSystemPointer(pc);
  }

  // When the host must be awake again without an event: a frame held back
  // by the refresh rate, the bell's device to close. Nothing when nothing
  // is timed.
  std::optional<std::uint64_t> NextDeadlineMs(const HostPort& pc) {
    std::optional<std::uint64_t> deadline = bell->IdleDeadlineMs(Now());
    if (wakeBy) deadline = deadline ? std::min(*deadline, *wakeBy) : *wakeBy;
    if (FrameOutdated(pc) && !surfaceStale) {
      // A loop that redraws the same pixels (the painting loop on one cell)
      // changes the page's version but not the picture: nothing to wait for.
      Compose(pc);
      if (frame.Differs(composed)) {
        const std::uint64_t due = lastFrameMs + frameIntervalMs;
        deadline = deadline ? std::min(*deadline, due) : due;
      } else {
        RecordShown(pc);
      }
    }
    return deadline;
  }

  // The system's pointer would hide the driver's own arrow: it is hidden
  // over the picture while the driver shows its pointer.
  void UpdateSystemPointer(const HostPort& pc) {
    const bool hide = pc.mouse().PointerShown() && pointerOverPicture;
    if (hide == systemPointerHidden) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    systemPointerHidden = hide;
  }

  // --- input from the system into the host's queues ---
  // A window position as a page pixel, possibly beyond the page's edges;
  // nothing before the picture has a place in the window.
  std::optional<MouseReport> ReportAt(int windowX, int windowY) {
    const SDL_Rect picture = frame.Picture();
    MouseReport report;
    if (picture.w <= 0 || picture.h <= 0) return std::nullopt;
    pointerOverPicture = windowX >= picture.x && windowX < picture.x + picture.w && windowY >= picture.y &&
                         windowY < picture.y + picture.h;
    report.windowX = windowX;
    report.windowY = windowY;
    // The page pixel a window pixel shows is the one under its centre.
    report.x = (windowX - picture.x + 0.5) * kPageWidth / picture.w;
    report.y = (windowY - picture.y + 0.5) * kPageHeight / picture.h;
    return report;
  }

  void QueueReport(const MouseReport& report, HostPort& pc) {
    if (reports.size() >= kMostQueuedReports) DeliverReport(pc);
    reports.push_back(report);
  }

  void QueueKey(KeyStroke key) {
    if (keys.size() < kMostQueuedKeys) keys.push_back(key);
  }

  static std::optional<MouseButton> ButtonOf(Uint8 sdlButton) {
    if (sdlButton == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (sdlButton == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return std::nullopt;
  }

  void ToggleFullScreen() {
    fullScreen = !fullScreen;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    surfaceStale = true;
  }

  void Handle(const SDL_Event& event, HostPort& pc) {
    if (IsInterrupt(event)) throw RunEnded{RunEnded::Reason::Interrupted};
    switch (event.type) {
      case SDL_QUIT:
        CloseRequested(pc);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window, pc);
        break;
      case SDL_KEYDOWN: {
        // A key that gives its keystroke here must not give it again as text.
        suppressText = false;
        if (IsFullScreenToggle(event.key)) {
          ToggleFullScreen();
          suppressText = true;
        } else if (const auto key = KeyStrokeOfKeyDown(event.key)) {
          QueueKey(*key);
          suppressText = true;
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (suppressText) {
          suppressText = false;
          break;
        }
        for (const KeyStroke& key : TypedKeysOfText(event.text.text)) QueueKey(key);
        break;
      case SDL_MOUSEMOTION:
        if (const auto report = ReportAt(event.motion.x, event.motion.y)) QueueReport(*report, pc);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const auto button = ButtonOf(event.button.button)) {
          // A press before the first frame still counts, where the driver's
          // pointer is.
          MouseReport report = ReportAt(event.button.x, event.button.y).value_or(MouseReport{});
          report.isButton = true;
          report.button = *button;
          report.down = event.type == SDL_MOUSEBUTTONDOWN;
          QueueReport(report, pc);
        }
        break;
      default:
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event, HostPort& pc) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        CloseRequested(pc);
        break;
      case SDL_WINDOWEVENT_LEAVE:
        pointerOverPicture = false;
        pointerInWindow = false;
        motion.Restart();
        break;
      case SDL_WINDOWEVENT_ENTER:
        pointerInWindow = true;
        motion.Restart();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused = false;
        motion.Restart();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        surfaceStale = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        // The window system may have lost what it showed; the surface still
        // holds all of it.
        resendWhole = true;
        break;
      default:
        break;
    }
  }

  // Takes every event the system has queued, without waiting.
  void Pump(HostPort& pc) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event, pc);
  }

  // Sleeps until the next event or deadline, then takes it and the rest.
  void Sleep(HostPort& pc, std::optional<std::uint64_t> deadline) {
    SDL_Event event;
    int got = 0;
    if (!deadline) {
      got = SDL_WaitEvent(&event);
    } else {
      const std::uint64_t now = Now();
      if (*deadline <= now) return;
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(*deadline - now, SDL_MAX_SINT32)));
    }
    if (got != 0) Handle(event, pc);
    Pump(pc);
  }

  // --- input from the host's queues into the PC ---
  // Keys go into the 15-key buffer as it has room; true when one did.
  bool FeedKeys(HostPort& pc) {
    bool fed = false;
    while (!keys.empty() && !pc.KeyBufferFull()) {
      pc.PressKey(keys.front());
      keys.pop_front();
      fed = true;
    }
    // A notice stays until the user does something.
    if (fed && !notice.empty()) {
      notice.clear();
      noticeChanged = true;
    }
    return fed;
  }

  // Gives the driver the report at the front of the queue.
  void DeliverReport(HostPort& pc) {
    const MouseReport report = reports.front();
    reports.pop_front();
    if (awaitingWarp) {
      // Reports made before the warp are reckoned from where the pointer
      // was; the warp's own report starts afresh from its target.
      if (report.windowX == warpX && report.windowY == warpY) {
        awaitingWarp = false;
        motion.Restart();
      } else if (++reportsSinceWarp > kMostQueuedReports) {
        awaitingWarp = false;
      }
    }
    const PointerTarget target = motion.Follow(report.x, report.y, pc.mouse());
    pc.MovePointer(target.x, target.y);
    if (report.isButton) pc.SetButton(report.button, report.down);
    KeepSystemPointerUnderArrow(pc, report);
  }

  // While the program shows its arrow, the window has the focus and the
  // pointer is over it, the system pointer is put back under the arrow when
  // the driver's range held the arrow back (or, moving by motion, when the
  // two drifted apart), so the next motion moves the arrow at once, inside
  // its range, instead of after the pointer's travel back. Leaving the
  // motion mode puts it under the arrow too, so following one to one goes
  // on from where the arrow is.
  void KeepSystemPointerUnderArrow(HostPort& pc, const MouseReport& report) {
    const MouseDriver& mouse = pc.mouse();
    const bool byMotion = PointerMotion::ByMotion(mouse);
    const bool modeEnded = wasByMotion && !byMotion;
    wasByMotion = byMotion;
    if (!mouse.PointerShown() || !focused || !pointerInWindow || awaitingWarp) return;
    const double driftX = report.x - (mouse.X() + 0.5), driftY = report.y - (mouse.Y() + 0.5);
    const bool held = byMotion ? std::abs(driftX) > kMostDrift || std::abs(driftY) > kMostDrift
                               : static_cast<int>(std::floor(report.x)) != mouse.X() ||
                                     static_cast<int>(std::floor(report.y)) != mouse.Y();
    if (!held && !modeEnded) return;
    const SDL_Rect picture = frame.Picture();
    warpX = picture.x + (2 * mouse.X() + 1) * picture.w / (2 * kPageWidth);
    warpY = picture.y + (2 * mouse.Y() + 1) * picture.h / (2 * kPageHeight);
    if (warpX == report.windowX && warpY == report.windowY) return;
    SDL_WarpMouseInWindow(window, warpX, warpY);
    awaitingWarp = true;
    reportsSinceWarp = 0;
  }

  // A position read takes the next motion report, with the button reports
  // before it. While the program samples positions, other reads take only
  // the button reports at the front: a release waits behind the drag's
  // motion, so the painting loop sees every report, and a press behind it
  // comes once the motion before it has been sampled. While the program does
  // not sample (the mouse mode waiting for a click), other reads take
  // everything up to the next press at once, the press's own report saying
  // where it happened, so a click counts at the next poll. True when
  // anything was given.
  bool DeliverMouse(HostPort& pc, bool positionRead) {
    if (positionRead) lastPositionRead = reads;
    const bool sampling = reads - lastPositionRead < kReadsWithoutSampling;
    bool delivered = false;
    if (positionRead) {
      while (!reports.empty()) {
        const bool wasMotion = !reports.front().isButton;
        DeliverReport(pc);
        delivered = true;
        if (wasMotion) break;
      }
      return delivered;
    }
    if (sampling) {
      while (!reports.empty() && reports.front().isButton) {
        DeliverReport(pc);
        delivered = true;
      }
      return delivered;
    }
    while (!reports.empty()) {
      const bool wasPress = reports.front().isButton && reports.front().down;
      DeliverReport(pc);
      delivered = true;
      if (wasPress) break;
    }
    return delivered;
  }

  // Every input read of the program.
  void Read(HostPort& pc, bool keyPoll, bool positionRead) {
    ++reads;
    Pump(pc);
    bool delivered = FeedKeys(pc);
    delivered = DeliverMouse(pc, positionRead) || delivered;
    PresentIfDue(pc);
    bell->Idle(Now());
    if (delivered || (keyPoll && pc.KeysWaiting())) {
      emptyReads = 0;
      return;
    }
    if (++emptyReads < kEmptyReadsBeforeSleep) return;
    Sleep(pc, NextDeadlineMs(pc));
    emptyReads = 0;
    FeedKeys(pc);
    DeliverMouse(pc, positionRead);
    PresentIfDue(pc);
  }

  // Closing the window with unsaved work asks first, on the editor's own
  // message line drawn over the shown frame. The program stays inside this
  // input read until the answer, so its pages, its keyboard buffer and the
  // screen it is on are exactly as they were when it goes on; the keys typed
  // meanwhile are the question's, and a second close request while it is
  // asked asks nothing more.
  void CloseRequested(const HostPort& pc) {
    if (askingToClose) return;
    if (!pc.HasUnsavedChanges()) throw RunEnded{RunEnded::Reason::WindowClosed};
    askingToClose = true;
    Present(pc);
    std::optional<CloseAnswer> answer;
    SDL_Event event;
    while (!answer && SDL_WaitEvent(&event) != 0) {
      if (IsInterrupt(event)) {
        askingToClose = false;
        throw RunEnded{RunEnded::Reason::Interrupted};
      }
      switch (event.type) {
        case SDL_KEYDOWN:
          if (IsFullScreenToggle(event.key)) {
            ToggleFullScreen();
          } else if (const auto key = KeyStrokeOfKeyDown(event.key)) {
            answer = CloseAnswerOf(*key);
          }
          break;
        case SDL_TEXTINPUT:
          for (const KeyStroke& key : TypedKeysOfText(event.text.text)) {
            if (!answer) answer = CloseAnswerOf(key);
          }
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surfaceStale = true;
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED) resendWhole = true;
          break;
        default:
          break;
      }
      if (surfaceStale || resendWhole) Present(pc);
    }
    askingToClose = false;
    if (answer == CloseAnswer::Quit) throw RunEnded{RunEnded::Reason::WindowClosed};
    Present(pc);
  }

  SDL_Window* window = nullptr;
  WindowFrame frame;
  Page composed{};
  std::unique_ptr<WindowBell> bell = std::make_unique<WindowBell>();
  std::uint64_t startTicks = SDL_GetTicks64();
  std::uint64_t frameIntervalMs = kMillisecondsPerSecond / kDefaultRefreshHz;
  std::uint64_t lastFrameMs = 0;
  std::uint64_t shownVersion = 0;
  bool shownPointer = false;
  int shownPointerX = -1, shownPointerY = -1;
  bool surfaceStale = true;
  bool resendWhole = false;
  bool fullScreen = false;
  bool suppressText = false;
  bool pointerOverPicture = false;
  bool systemPointerHidden = false;
  bool pointerInWindow = false;
  bool focused = false;
  PointerMotion motion;
  bool wasByMotion = false;
  bool awaitingWarp = false;
  int warpX = 0, warpY = 0;
  std::size_t reportsSinceWarp = 0;
  bool askingToClose = false;
  // A line over the message line until the next keystroke (ShowNotice).
  std::string notice;
  bool noticeChanged = false;
  std::deque<KeyStroke> keys;
  std::deque<MouseReport> reports;
  int emptyReads = 0;
  std::uint64_t reads = 0;
  std::uint64_t lastPositionRead = 0;
  int scale = 1;
  // The program's own deadline for the next sleep (WakeBy), and the event
  // type that Interrupt pushes.
  std::optional<std::uint64_t> wakeBy;
  Uint32 interruptEvent = static_cast<Uint32>(-1);
  bool IsInterrupt(const SDL_Event& event) const { return event.type == interruptEvent; }
};

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  // Closing the window is a question for the program, not an SDL_QUIT on top.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGINT and SIGTERM are the program's (they end the run keeping the
  // drawing), not a close request from SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is painted into the window's own surface. Where SDL would
  // back that surface with a renderer's texture, that is a software OpenGL on
  // a machine without a GPU: its start, its threads and a copy of the whole
  // window every frame. The window system's own shared-memory image costs
  // none of that; a user may still choose otherwise through SDL's variable.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a display SDL would settle for its off-screen driver, a window
  // nobody sees. Unless the user names a driver, only real displays count;
  // Wayland is tried only where a session could run it, so its library
  // prints nothing of its own when there is none.
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // A window larger than the desktop would put part of the tablet out of
  // reach: the scale comes down to the largest that fits.
  impl->scale = std::max(1, options.scale);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (impl->scale > 1 && (kPictureWidth * impl->scale > usable.w || kPictureHeight * impl->scale > usable.h)) {
      --impl->scale;
    }
  }
  impl->window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kPictureWidth * impl->scale, kPictureHeight * impl->scale, SDL_WINDOW_RESIZABLE);
  if (impl->window == nullptr || SDL_GetWindowSurface(impl->window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(impl->window, &mode) == 0 && mode.refresh_rate > 0) {
    impl->frameIntervalMs = static_cast<std::uint64_t>(kMillisecondsPerSecond / mode.refresh_rate);
  }
  SDL_StartTextInput();
  impl->interruptEvent = SDL_RegisterEvents(1);
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowHost::~WindowHost() = default;

int WindowHost::Scale() const { return impl_->scale; }

void WindowHost::ReadInput(HostPort& pc) {
  impl_->Read(pc, false, false);
  impl_->wakeBy.reset();
}

void WindowHost::ReadKeyInput(HostPort& pc) {
  impl_->Read(pc, true, false);
  impl_->wakeBy.reset();
}

void WindowHost::ReadPointerInput(HostPort& pc) {
  impl_->Read(pc, false, true);
  impl_->wakeBy.reset();
}

void WindowHost::WakeBy(std::uint64_t deadlineMs) {
  impl_->wakeBy = impl_->wakeBy ? std::min(*impl_->wakeBy, deadlineMs) : deadlineMs;
}

void WindowHost::ShowNotice(std::string_view text) {
  impl_->notice = std::string(text);
  impl_->noticeChanged = true;
}

void WindowHost::Interrupt() {
  SDL_Event event{};
  event.type = impl_->interruptEvent;
  SDL_PushEvent(&event);
}

void WindowHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  for (;;) {
    impl_->Pump(pc);
    // Nobody samples the pointer during a pause: the driver gets it all.
    while (!impl_->reports.empty()) impl_->DeliverReport(pc);
    const bool keyPressed = impl_->FeedKeys(pc);
    impl_->PresentIfDue(pc);
    impl_->bell->Idle(impl_->Now());
    if (keyPressed || impl_->Now() >= deadlineMs) {
      impl_->wakeBy.reset();
      return;
    }
    // The program's own deadline ends no pause: once passed, it is dropped.
    if (impl_->wakeBy && *impl_->wakeBy <= impl_->Now()) impl_->wakeBy.reset();
    std::optional<std::uint64_t> deadline = impl_->NextDeadlineMs(pc);
    impl_->Sleep(pc, deadline ? std::min(*deadline, deadlineMs) : deadlineMs);
  }
}

std::uint64_t WindowHost::NowMs() const { return impl_->Now(); }

void WindowHost::Bell() { impl_->bell->Ring(impl_->Now()); }

void WindowHost::Flush(HostPort& pc) { impl_->Present(pc); }

void WindowHost::WriteConsole(std::string_view text) { std::cerr << text; }

}  // namespace pm
