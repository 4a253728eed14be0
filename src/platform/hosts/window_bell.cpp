#include "platform/hosts/window_bell.h"

#include <algorithm>

namespace pm {
namespace {

constexpr int kSampleRate = 22050;
constexpr int kToneHz = 800;
constexpr int kToneMs = 200;
constexpr std::int16_t kAmplitude = 6000;  // well below full scale: a beep, not a blast
constexpr Uint16 kBufferSamples = 1024;
// No more than this much sound waits in the queue: a burst of beeps plays as
// a few, not as seconds of tone.
constexpr Uint32 kMostQueuedBytes = 2 * kSampleRate * kToneMs / 1000 * sizeof(std::int16_t);
constexpr std::uint64_t kQuietBeforeCloseMs = 2000;

}  // namespace

WindowBell::~WindowBell() {
  Close();
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WindowBell::Open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    unavailable_ = true;
    return false;
  }
  // With no device at all, opening the default one would only make the
  // audio library complain on standard error.
  if (SDL_GetNumAudioDevices(0) == 0) {
    unavailable_ = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    unavailable_ = true;
    return false;
  }
  if (tone_.empty()) {
    const int samples = kSampleRate * kToneMs / 1000;
    const int halfPeriod = kSampleRate / (2 * kToneHz);
    tone_.resize(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
      tone_[static_cast<std::size_t>(i)] =
          (i / halfPeriod) % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    }
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowBell::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void WindowBell::Ring(std::uint64_t nowMs) {
  lastRingMs_ = nowMs;
  if (!Open()) return;
  if (SDL_GetQueuedAudioSize(device_) > kMostQueuedBytes) return;
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
}

void WindowBell::Idle(std::uint64_t nowMs) {
  if (device_ != 0 && nowMs - lastRingMs_ > kQuietBeforeCloseMs && SDL_GetQueuedAudioSize(device_) == 0) Close();
}

std::optional<std::uint64_t> WindowBell::IdleDeadlineMs(std::uint64_t nowMs) const {
  if (device_ == 0) return std::nullopt;
  // A tone still playing puts the close off by one more tone.
  return std::max<std::uint64_t>(lastRingMs_ + kQuietBeforeCloseMs + 1, nowMs + kToneMs);
}

}  // namespace pm
