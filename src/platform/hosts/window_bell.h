// The PC speaker's beep through SDL audio: a short square-wave tone. Where
// there is no audio device the bell is silent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pm {

class WindowBell {
 public:
  WindowBell() = default;
  ~WindowBell();
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;

  // Queues one tone. The device is opened at the first ring, not before, so a
  // session that never beeps never starts an audio thread.
  void Ring(std::uint64_t nowMs);
  // Closes the device once its tones have played and it has been quiet for a
  // while, so an idle editor keeps no audio thread awake.
  void Idle(std::uint64_t nowMs);
  // When Idle should next be called to close the device; nothing while it
  // is closed.
  std::optional<std::uint64_t> IdleDeadlineMs(std::uint64_t nowMs) const;

 private:
  bool Open();
  void Close();

  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;  // opening failed once: stay silent
  std::vector<std::int16_t> tone_;
  std::uint64_t lastRingMs_ = 0;
};

}  // namespace pm
