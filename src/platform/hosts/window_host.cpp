#include "platform/hosts/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/hosts/input_queue.h"
#include "platform/hosts/pc_keyboard_layout.h"
#include "platform/hosts/window_bell.h"
#include "platform/hosts/window_close.h"
#include "platform/hosts/window_keys.h"
#include "platform/hosts/window_pointer.h"
#include "platform/hosts/window_presenter.h"
#include "platform/standard_streams.h"

namespace pm {
namespace {

constexpr const char* kWindowTitle = "PIXEL MASONRY";
constexpr int kDefaultRefreshHz = 60;
constexpr int kMillisecondsPerSecond = 1000;
// How often a read in a run of empty reads asks the window system for
// events (see Impl::Read).
constexpr std::uint64_t kEmptyRunAskIntervalMs = 4;

std::optional<MouseButton> ButtonOf(Uint8 sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return MouseButton::Left;
  if (sdlButton == SDL_BUTTON_RIGHT) return MouseButton::Right;
  return std::nullopt;
}

std::optional<std::uint64_t> Earliest(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

// The host itself is the events of the system sent to its parts: the frame
// (WindowPresenter), the input queue (InputQueue), the system pointer
// (WindowPointer), the close question (AskCloseQuestion) and the bell; and
// the sleep between reads.
struct WindowHost::Impl {
  Impl(SDL_Window* sdlWindow, std::uint64_t frameIntervalMs)
      : window(sdlWindow), presenter(sdlWindow, clock, frameIntervalMs), pointer(sdlWindow) {}

  // The window and SDL's connections to the window system are left to the
  // end of the process, which the host's end is. SDL wakes its own waits
  // through a second connection that sends a message to the window; one of
  // those may still be on its way when the program ends, and closing that
  // connection after the window was destroyed turns the server's refusal
  // into an X error that exits the process with status 1.
  ~Impl() { bell.reset(); }

  std::uint64_t Now() const { return clock.Now(); }

  void PresentIfDue(const HostPort& pc) {
    presenter.PresentIfDue(pc);
    pointer.UpdateSystemPointer(pc);
  }

  // When the host must be awake again without an event: a frame held back
  // by the refresh rate, the bell's device to close, the program's own
  // deadline. Nothing when nothing is timed.
  std::optional<std::uint64_t> NextDeadlineMs(const HostPort& pc) {
    return Earliest(Earliest(bell->IdleDeadlineMs(Now()), wakeBy), presenter.NextFrameMs(pc));
  }

  // --- events of the system ---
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
          presenter.ToggleFullScreen();
          suppressText = true;
        } else if (const auto key = KeyStrokeOfKeyDown(event.key)) {
          input.QueueKey(*key);
          suppressText = true;
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (suppressText) {
          suppressText = false;
          break;
        }
        for (const KeyStroke& key : TypedKeysOfText(event.text.text)) input.QueueKey(key);
        break;
      case SDL_MOUSEMOTION:
        if (const auto report = pointer.ReportAt(event.motion.x, event.motion.y, presenter.Picture())) {
          input.QueueReport(*report, pc);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const auto button = ButtonOf(event.button.button)) {
          // A press before the first frame still counts, where the driver's
          // pointer is.
          MouseReport report =
              pointer.ReportAt(event.button.x, event.button.y, presenter.Picture()).value_or(MouseReport{});
          report.isButton = true;
          report.button = *button;
          report.down = event.type == SDL_MOUSEBUTTONDOWN;
          input.QueueReport(report, pc);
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
        pointer.Left();
        break;
      case SDL_WINDOWEVENT_ENTER:
        pointer.Entered();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        pointer.FocusGained();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        pointer.FocusLost();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        presenter.SurfaceChanged();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        presenter.Exposed();
        break;
      default:
        break;
    }
  }

  // Closing ends the run at once while nothing is unsaved; otherwise only
  // once the user has answered the close question so.
  void CloseRequested(const HostPort& pc) {
    if (!pc.HasUnsavedChanges()) throw RunEnded{RunEnded::Reason::WindowClosed};
    if (AskCloseQuestion(presenter, pc, interruptEvent) == CloseAnswer::Quit) {
      throw RunEnded{RunEnded::Reason::WindowClosed};
    }
  }

  // Takes every event the system has queued, without waiting. (Not
  // SDL_PollEvent: with SDL's marker left in the queue, see TakeQueued, it
  // would stop at the marker without asking the window system.)
  void Pump(HostPort& pc, std::uint64_t now) {
    SDL_PumpEvents();
    queueTaken = false;
    TakeQueued(pc);
    lastPumpMs = now;
  }

  // Takes the events SDL has already read from the window system, asking it
  // for nothing more. SDL's own marker of the end of what it last read (the
  // poll sentinel) stays in the queue: while it is there, SDL_WaitEvent
  // goes straight to its wait, which asks the window system once before it
  // sleeps. Without it, SDL_WaitEvent would ask once more on its way in: a
  // round of empty reads of the X connection for every repeat of a held key.
  // A look passes over the marker without taking it, and the event it finds
  // is then taken as the first of its type; the usual empty queue costs one
  // look.
  void TakeQueued(HostPort& pc) {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      SDL_PeepEvents(&event, 1, SDL_GETEVENT, event.type, event.type);
      Handle(event, pc);
    }
    queueTaken = true;
  }

  // Sleeps until the next event or deadline, then takes it and the rest.
  // SDL asks the window system for events itself before it waits and when
  // it wakes.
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
    lastPumpMs = Now();
    queueTaken = false;
    if (got != 0) Handle(event, pc);
    TakeQueued(pc);
  }

  // Every input read of the program. The program polls in loops that read
  // many times a millisecond; asking the window system for events costs a
  // call to it each time, so a read asks at most once a millisecond and
  // otherwise takes what SDL already has, if anything came since SDL was
  // last asked. In a run of empty reads, which ends within a few reads in
  // the sleep that asks before it waits, a read asks only once
  // kEmptyRunAskIntervalMs have passed: a held key's repeat, whose frame
  // takes the window system's millisecond, costs no ask after it. What
  // arrives meanwhile is taken by a later read or by the sleep; so is an
  // event another thread pushes into SDL's queue (the interrupt).
  void Read(HostPort& pc, ReadKind kind) {
    input.CountRead();
    const std::uint64_t now = Now();
    if (now != lastPumpMs && (emptyReads == 0 || now - lastPumpMs >= kEmptyRunAskIntervalMs)) {
      Pump(pc, now);
    } else if (!queueTaken) {
      TakeQueued(pc);
    }
    bool delivered = FeedKeys(pc);
    delivered = input.DeliverMouse(pc, kind) || delivered;
    PresentIfDue(pc);
    bell->Idle(now);
    if (delivered || (kind == ReadKind::KeyPoll && pc.KeysWaiting())) {
      emptyReads = 0;
      return;
    }
    if (++emptyReads < kEmptyReadsBeforeSleep) return;
    Sleep(pc, NextDeadlineMs(pc));
    emptyReads = 0;
    FeedKeys(pc);
    input.DeliverMouse(pc, kind);
    PresentIfDue(pc);
  }

  bool IsInterrupt(const SDL_Event& event) const { return event.type == interruptEvent; }

  SDL_Window* window;
  WindowClock clock;
  // Keys into the PC's buffer; a notice stays until the user types one.
  bool FeedKeys(HostPort& pc) {
    const bool fed = input.FeedKeys(pc);
    if (fed && presenter.NoticeShown()) presenter.ShowNotice({});
    return fed;
  }

  WindowPresenter presenter;
  WindowPointer pointer;
  InputQueue input{
      [this](const MouseReport& report, HostPort& pc) { pointer.Deliver(report, pc, presenter.Picture()); }};
  std::unique_ptr<WindowBell> bell = std::make_unique<WindowBell>();
  bool suppressText = false;
  int emptyReads = 0;
  std::uint64_t lastPumpMs = static_cast<std::uint64_t>(-1);
  // Everything SDL had queued was taken, and SDL has not been asked since.
  bool queueTaken = false;
  int scale = 1;
  // The program's own deadline for the next sleep (WakeBy), and the event
  // type that Interrupt pushes.
  std::optional<std::uint64_t> wakeBy;
  Uint32 interruptEvent = static_cast<Uint32>(-1);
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
  // A window larger than the desktop would put part of the tablet out of
  // reach: the scale comes down to the largest that fits.
  int scale = std::max(1, options.scale);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 1 && (kPictureWidth * scale > usable.w || kPictureHeight * scale > usable.h)) --scale;
  }
  SDL_Window* window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kPictureWidth * scale, kPictureHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  std::uint64_t frameIntervalMs = kMillisecondsPerSecond / kDefaultRefreshHz;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    frameIntervalMs = static_cast<std::uint64_t>(kMillisecondsPerSecond / mode.refresh_rate);
  }
  auto impl = std::make_unique<Impl>(window, frameIntervalMs);
  impl->scale = scale;
  SDL_StartTextInput();
  impl->interruptEvent = SDL_RegisterEvents(1);
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowHost::~WindowHost() = default;

int WindowHost::Scale() const { return impl_->scale; }

void WindowHost::ReadInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::Any);
  impl_->wakeBy.reset();
}

void WindowHost::ReadKeyInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::KeyPoll);
  impl_->wakeBy.reset();
}

void WindowHost::ReadPointerInput(HostPort& pc) {
  impl_->Read(pc, ReadKind::PointerPosition);
  impl_->wakeBy.reset();
}

void WindowHost::WakeBy(std::uint64_t deadlineMs) {
  impl_->wakeBy = impl_->wakeBy ? std::min(*impl_->wakeBy, deadlineMs) : deadlineMs;
}

void WindowHost::ShowNotice(std::string_view text) { impl_->presenter.ShowNotice(std::string(text)); }

void WindowHost::Interrupt() {
  SDL_Event event{};
  event.type = impl_->interruptEvent;
  SDL_PushEvent(&event);
}

void WindowHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  for (;;) {
    impl_->Pump(pc, impl_->Now());
    // Nobody samples the pointer during a pause: the driver gets it all.
    impl_->input.DeliverAllMouse(pc);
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

void WindowHost::Flush(HostPort& pc) { impl_->presenter.Present(pc); }

void WindowHost::WriteConsole(std::string_view text) { WriteStandardError(text); }

}  // namespace pm
