// The window host: the PC's display in an SDL2 window, the keyboard and mouse
// from the window, real time, and the bell through SDL audio. SDL itself stays
// behind this header, so nothing outside hosts/ sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"

namespace pm {

struct WindowOptions {
  // The window opens at this many times the 640 x 480 picture.
  int scale = 2;
};

class WindowHost final : public Host {
 public:
  // Opens the window titled "PIXEL MASONRY". Returns nothing, with the reason
  // in `error`, when there is no display to open it on.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Host. ReadInput handles the window's pending events and, when there were
  // none, sleeps until the next one for one display refresh (16 ms) at
  // most, so the program's polling loops use next to no processor time. A frame is
  // presented when the shown page or the pointer changed, at most once per
  // display refresh. Closing the window ends the run (RunEnded, WindowClosed)
  // once the user has agreed to lose unsaved changes.
  void ReadInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;
  std::uint64_t NowMs() const override;
  void Bell() override;
  void Flush(HostPort& pc) override;

  struct Impl;

 private:
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pm
