#include "platform/hosts/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/hosts/close_question.h"
#include "platform/hosts/png_writer.h"
#include "platform/hosts/window_bell.h"
#include "platform/hosts/window_keys.h"
#include "platform/mouse_pointer.h"

namespace pm {
namespace {

constexpr const char* kWindowTitle = "PIXEL MASONRY";
// The 640 x 350 page is shown at the 4:3 shape of the monitor it was made
// for, as a 640 x 480 picture; SDL letterboxes that into the window.
constexpr int kPictureWidth = 640, kPictureHeight = 480;
// A poll that finds nothing puts the program to sleep until the next event,
// or one display refresh at most. Any event ends the sleep at once, so this
// costs no responsiveness; each wake-up costs SDL a dozen system calls, so
// waking more often would cost an idle editor more than it should.
constexpr Uint32 kMostIdleWaitMs = 16;
constexpr int kDefaultRefreshHz = 60;
constexpr int kMillisecondsPerSecond = 1000;

constexpr std::array<Uint32, kColourCount> BuildArgbPalette() {
  std::array<Uint32, kColourCount> argb{};
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb& c = kEgaPalette[static_cast<std::size_t>(i)];
    argb[static_cast<std::size_t>(i)] = 0xFF000000u | (Uint32{c.red} << 16) | (Uint32{c.green} << 8) | Uint32{c.blue};
  }
  return argb;
}
constexpr std::array<Uint32, kColourCount> kArgbPalette = BuildArgbPalette();

}  // namespace

struct WindowHost::Impl {
  ~Impl() {
    bell.reset();
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  std::uint64_t Now() const { return SDL_GetTicks64() - startTicks; }

  // --- frames ---
  bool FrameOutdated(const HostPort& pc) const {
    const MouseDriver& mouse = pc.Mouse();
    if (forceFrame || pc.Display().Version() != shownVersion || mouse.PointerShown() != shownPointer) return true;
    return mouse.PointerShown() && (mouse.X() != shownPointerX || mouse.Y() != shownPointerY);
  }

  // Milliseconds until an outdated frame may be shown; the refresh rate caps
  // how often that happens.
  Uint32 MsUntilFrame(const HostPort& pc) const {
    if (!FrameOutdated(pc)) return kMostIdleWaitMs;
    const std::uint64_t since = Now() - lastFrameMs;
    return since >= frameIntervalMs ? 0 : static_cast<Uint32>(frameIntervalMs - since);
  }

  void PresentIfDue(const HostPort& pc) {
    if (FrameOutdated(pc) && Now() - lastFrameMs >= frameIntervalMs) Present(pc);
    UpdateSystemPointer(pc);
  }

  void Present(const HostPort& pc) {
    const MouseDriver& mouse = pc.Mouse();
    frame = pc.Display().ShownPage();
    OverlayMousePointer(mouse, frame);
    if (askingToClose) OverlayCloseQuestion(frame);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < kPageHeight; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* source = &frame.pixels[static_cast<std::size_t>(y) * kPageWidth];
        for (int x = 0; x < kPageWidth; ++x) row[x] = kArgbPalette[source[x] & (kColourCount - 1)];
      }
      SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    shownVersion = pc.Display().Version();
    shownPointer = mouse.PointerShown();
    shownPointerX = mouse.X();
    shownPointerY = mouse.Y();
    forceFrame = false;
    lastFrameMs = Now();
  }

  // The system's pointer would hide the driver's own arrow: it is hidden
  // over the picture while the driver shows its pointer.
  void UpdateSystemPointer(const HostPort& pc) {
    const bool hide = pc.Mouse().PointerShown() && pointerOverPicture;
    if (hide == systemPointerHidden) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    systemPointerHidden = hide;
  }

  // --- input ---
  // Mouse event positions arrive in the 640 x 480 picture's coordinates
  // (SDL undoes the scaling and the letterbox), possibly beyond its edges.
  void MovePointer(HostPort& pc, int pictureX, int pictureY) {
    pointerOverPicture = pictureX >= 0 && pictureX < kPictureWidth && pictureY >= 0 && pictureY < kPictureHeight;
    const int x = std::clamp(pictureX, 0, kPageWidth - 1);
    const int y = std::clamp(pictureY * kPageHeight / kPictureHeight, 0, kPageHeight - 1);
    pc.MovePointer(x, y);
  }

  static std::optional<MouseButton> ButtonOf(Uint8 sdlButton) {
    if (sdlButton == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (sdlButton == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return std::nullopt;
  }

  void ToggleFullScreen() {
    fullScreen = !fullScreen;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    forceFrame = true;
  }

  // Closing the window with unsaved work asks first, on the editor's own
  // message line drawn over the shown frame. The program stays inside this
  // input read until the answer, so its pages, its keyboard buffer and the
  // screen it is on are exactly as they were when it goes on; the keys typed
  // meanwhile are the question's, and a second close request while it is
  // asked asks nothing more.
  void CloseRequested(const HostPort& pc) {
    if (!pc.HasUnsavedChanges()) throw RunEnded{RunEnded::Reason::WindowClosed};
    askingToClose = true;
    Present(pc);
    std::optional<CloseAnswer> answer;
    SDL_Event event;
    while (!answer && SDL_WaitEvent(&event) != 0) {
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
          forceFrame = true;
          break;
        default:
          break;
      }
      if (forceFrame) Present(pc);
    }
    askingToClose = false;
    if (answer == CloseAnswer::Quit) throw RunEnded{RunEnded::Reason::WindowClosed};
    forceFrame = true;
  }

  // Handles one event; true when it put a key into the keyboard buffer.
  bool Handle(const SDL_Event& event, HostPort& pc) {
    switch (event.type) {
      case SDL_QUIT:
        CloseRequested(pc);
        return false;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseRequested(pc);
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerOverPicture = false;
        forceFrame = true;
        return false;
      case SDL_KEYDOWN: {
        // A key that gives its keystroke here must not give it again as text.
        suppressText = false;
        if (IsFullScreenToggle(event.key)) {
          ToggleFullScreen();
          suppressText = true;
          return false;
        }
        const auto key = KeyStrokeOfKeyDown(event.key);
        if (!key) return false;
        pc.PressKey(*key);
        suppressText = true;
        return true;
      }
      case SDL_TEXTINPUT: {
        if (suppressText) {
          suppressText = false;
          return false;
        }
        bool pressed = false;
        for (const KeyStroke& key : TypedKeysOfText(event.text.text)) {
          pc.PressKey(key);
          pressed = true;
        }
        return pressed;
      }
      case SDL_MOUSEMOTION:
        MovePointer(pc, event.motion.x, event.motion.y);
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        MovePointer(pc, event.button.x, event.button.y);
        if (const auto button = ButtonOf(event.button.button)) pc.SetButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
        return false;
      default:
        return false;
    }
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::unique_ptr<WindowBell> bell = std::make_unique<WindowBell>();
  std::uint64_t startTicks = SDL_GetTicks64();
  std::uint64_t frameIntervalMs = kMillisecondsPerSecond / kDefaultRefreshHz;
  std::uint64_t lastFrameMs = 0;
  Page frame{};
  std::uint64_t shownVersion = 0;
  bool shownPointer = false;
  int shownPointerX = -1, shownPointerY = -1;
  bool forceFrame = true;
  bool fullScreen = false;
  bool suppressText = false;
  bool askingToClose = false;
  bool pointerOverPicture = false;
  bool systemPointerHidden = false;
};

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Closing the window is a question for the program, not an SDL_QUIT on top.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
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
  impl->window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kPictureWidth * options.scale, kPictureHeight * options.scale, SDL_WINDOW_RESIZABLE);
  if (impl->window != nullptr) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
  if (impl->renderer != nullptr) {
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPageWidth,
                                      kPageHeight);
  }
  if (impl->texture == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RenderSetLogicalSize(impl->renderer, kPictureWidth, kPictureHeight);
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(impl->window, &mode) == 0 && mode.refresh_rate > 0) {
    impl->frameIntervalMs = static_cast<std::uint64_t>(kMillisecondsPerSecond / mode.refresh_rate);
  }
  SDL_StartTextInput();
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowHost::~WindowHost() = default;

void WindowHost::ReadInput(HostPort& pc) {
  // What the program drew since the last read is shown before the host
  // sleeps. The wait returns at once when events are queued, and otherwise
  // sleeps until one comes, or until a frame that waits for the next refresh
  // may be shown, for one refresh at most.
  impl_->PresentIfDue(pc);
  impl_->bell->Idle(impl_->Now());
  SDL_Event event;
  // Keys typed faster than the program reads them are already in the
  // buffer: take the queued events, but don't sleep before the program
  // gets to them.
  const int waitMs = pc.KeysWaiting() ? 0 : static_cast<int>(std::min(kMostIdleWaitMs, impl_->MsUntilFrame(pc)));
  if (SDL_WaitEventTimeout(&event, waitMs) == 0) return;
  do {
    impl_->Handle(event, pc);
  } while (SDL_PollEvent(&event) != 0);
}

void WindowHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  SDL_Event event;
  for (;;) {
    while (SDL_PollEvent(&event) != 0) {
      if (impl_->Handle(event, pc)) {
        impl_->PresentIfDue(pc);
        return;
      }
    }
    impl_->PresentIfDue(pc);
    const std::uint64_t now = impl_->Now();
    if (now >= deadlineMs) return;
    Uint32 timeout = static_cast<Uint32>(std::min<std::uint64_t>(deadlineMs - now, SDL_MAX_SINT32));
    if (impl_->FrameOutdated(pc)) timeout = std::min(timeout, impl_->MsUntilFrame(pc));
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout)) != 0 && impl_->Handle(event, pc)) {
      impl_->PresentIfDue(pc);
      return;
    }
  }
}

std::uint64_t WindowHost::NowMs() const { return impl_->Now(); }

void WindowHost::Bell() { impl_->bell->Ring(impl_->Now()); }

void WindowHost::Flush(HostPort& pc) { impl_->Present(pc); }

}  // namespace pm
