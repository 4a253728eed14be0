#include "platform/machine.h"

#include <cmath>

namespace pm {
namespace {

// The PC's timer ticks 18.2 times a second.
constexpr double kTicksPerSecond = 18.2;
constexpr double kWholeTicksPerSecond = 18.0;
constexpr double kMillisecondsPerSecond = 1000.0;

// What the display BIOS reports: BH 0 colour or 1 monochrome, BL the memory
// code (3: 256 KB, room for two graphics pages); a BIOS that knows no EGA
// returns BL as it was given, 0x10.
constexpr EgaInformation kColourEga{0, 3};
constexpr EgaInformation kMonoEga{1, 3};
constexpr EgaInformation kNoEga{0, 0x10};

// Functions of interrupt 0x33 that read the pointer or buttons.
bool IsMouseInputRead(std::int16_t function) {
  return function == mouse_function::kPositionAndButtons || function == mouse_function::kPressData ||
         function == mouse_function::kReleaseData;
}

}  // namespace

Machine::Machine(Host& host, MachineOptions options)
    : host_(host), options_(options), mouse_(options.mouseInstalled), currentDirectory_(options.directory) {
  screen_.SetBell(this);
}

std::string Machine::PollKey() {
  host_.ReadKeyInput(*this);
  return KeyString(keyboard_.Take());
}

std::optional<KeyStroke> Machine::PollBiosKey() {
  host_.ReadKeyInput(*this);
  return keyboard_.Take();
}

std::uint64_t Machine::PauseMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  // The wait is counted in whole timer ticks: 18 per second, plus one for
  // every five seconds to make up the missing 0.2.
  const double ticks = kWholeTicksPerSecond * seconds + std::round(seconds / 5.0);
  return static_cast<std::uint64_t>(std::llround(ticks * kMillisecondsPerSecond / kTicksPerSecond));
}

void Machine::Pause(double seconds) {
  const std::uint64_t deadline = host_.NowMs() + PauseMilliseconds(seconds);
  // Only a key pressed during the wait ends it. A host may return from Wait
  // early because a key is already waiting in the buffer; the push count
  // tells such a key from a new one, and the wait goes on.
  const std::uint64_t keysBefore = keyboard_.PushCount();
  while (host_.NowMs() < deadline) {
    host_.Wait(*this, deadline);
    if (keyboard_.PushCount() != keysBefore) return;
  }
}

void Machine::Beep() {
  ++beeps_;
  host_.Bell();
}

void Machine::MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (mouse_.Installed() && ax == mouse_function::kPositionAndButtons) {
    host_.ReadPointerInput(*this);
  } else if (mouse_.Installed() && IsMouseInputRead(ax)) {
    host_.ReadInput(*this);
  }
  mouse_.Call(ax, bx, cx, dx);
}

EgaInformation Machine::QueryEgaInformation() const {
  switch (options_.display) {
    case DisplayKind::ColourEga:
      return kColourEga;
    case DisplayKind::MonoEga:
      return kMonoEga;
    case DisplayKind::None:
      break;
  }
  return kNoEga;
}

}  // namespace pm
