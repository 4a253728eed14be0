// The window host: the PC's display in an SDL2 window, the keyboard and mouse
// from the window, real time, and the bell through SDL audio. SDL itself stays
// behind this header, so nothing outside hosts/ sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace pm {

struct WindowOptions {
  // The window opens at this many times the 640 x 480 picture.
  int scale = 2;
};

class WindowHost final : public Host {
 public:
  // Opens the window titled "PIXEL MASONRY". One window host lives until
  // the program ends: destroying it leaves the window and SDL to the end of
  // the process (see the destructor of its Impl for why). Returns nothing, with the reason
  // in `error`, when there is no display to open it on.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // The scale the window opened at: the one asked for, or the largest that
  // fits the desktop's usable area when that one would not.
  int Scale() const;

  // Host. Every input read takes the events the system has queued into the
  // host's own queues (asking the window system at most once a millisecond,
  // and in a run of empty reads at most every few; between asks, what SDL
  // already holds), then hands the PC what is due: typed keys into the
  // 15-key buffer as it has room (none is lost when the program falls
  // behind), button reports at once, and motion reports one per position
  // read while the program samples the pointer (all of them at once while
  // it does not), so a painting loop sees every report. When reads in a row
  // bring nothing new, the host sleeps until the next event or the next
  // timed thing (a frame held back by the refresh rate, the bell's device
  // to close), with no ceiling: an editor at rest wakes up for nothing.
  // A frame shows only the pixels that changed, at most once per display
  // refresh. Closing the window ends the run (RunEnded, WindowClosed), once
  // the user has answered the close question when there are unsaved changes.
  void ReadInput(HostPort& pc) override;
  void ReadKeyInput(HostPort& pc) override;
  void ReadPointerInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;
  std::uint64_t NowMs() const override;
  void Bell() override;
  void Flush(HostPort& pc) override;
  // The terminal the window was started from: standard error.
  void WriteConsole(std::string_view text) override;
  // Honoured by the sleep of the next read or wait.
  void WakeBy(std::uint64_t deadlineMs) override;
  void ShowNotice(std::string_view text) override;

  // Safe from any thread (not from a signal handler): wakes the host from
  // any sleep, the close question's included, and ends the run at once with
  // RunEnded, Interrupted. The program calls it when a signal asks it to end.
  void Interrupt();

  struct Impl;

 private:
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pm
