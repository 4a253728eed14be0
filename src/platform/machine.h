// The emulated PC the editor runs on: its display, keyboard buffer, mouse
// driver, timer and bell, driven by a Host. The editor is given one Machine
// and reaches the hardware only through it; any number can exist at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"
#include "platform/working_directory.h"

namespace pm {

// What the display BIOS answers to the EGA information request (interrupt
// 0x10, AH = 0x12, BL = 0x10).
enum class DisplayKind { ColourEga, MonoEga, None };
struct EgaInformation {
  int bh;  // display state: 0 colour, 1 monochrome
  int bl;  // memory code 0..3, or 0x10 left unchanged by a BIOS without EGA
};

struct MachineOptions {
  bool mouseInstalled = true;
  DisplayKind display = DisplayKind::ColourEga;
  // The PC's current directory, opened when the machine is made: "." is the
  // directory the program was started in.
  std::string directory = ".";
};

class Bell {
 public:
  virtual ~Bell() = default;
  virtual void Ring() = 0;
};

class Machine final : public HostPort, public Bell {
 public:
  Machine(Host& host, MachineOptions options);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const override { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  const MouseDriver& mouse() const override { return mouse_; }
  // Where the editor lists, reads and writes its files.
  const WorkingDirectory& currentDirectory() const { return currentDirectory_; }

  // INKEY$: lets the host deliver input first, then takes one key without
  // waiting. "" when none is waiting.
  std::string PollKey();
  // The BIOS keyboard service (interrupt 0x16, AH = 1 then AH = 0): the next
  // keystroke's character byte and scan code, removed, or nothing.
  std::optional<KeyStroke> PollBiosKey();
  // 18 x seconds timer ticks (18.2 a second) plus seconds / 5 rounded to a
  // whole tick, ended early by a key pressed during the wait; that key stays
  // in the buffer. A key waiting before the call does not shorten it.
  void Pause(double seconds);
  static std::uint64_t PauseMilliseconds(double seconds);
  void Beep();
  // Interrupt 0x33. Functions 3, 5 and 6 are input reads and let the host
  // deliver input first.
  void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);
  EgaInformation QueryEgaInformation() const;

  std::uint64_t NowMs() const { return host_.NowMs(); }
  int BeepCount() const { return beeps_; }
  Host& host() { return host_; }
  // Console output goes to the host, never to the process's own streams, so
  // two machines in one process keep theirs apart.
  void WriteConsole(std::string_view text) { host_.WriteConsole(text); }

  // The editor tells the window host whether closing would lose work.
  void SetUnsavedChangesQuery(std::function<bool()> query) { unsavedChanges_ = std::move(query); }

  // HostPort
  void PressKey(KeyStroke key) override { keyboard_.Push(key); }
  void MovePointer(int x, int y) override { mouse_.MoveTo(x, y); }
  void SetButton(MouseButton button, bool down) override { mouse_.SetButton(button, down); }
  bool HasUnsavedChanges() const override { return unsavedChanges_ && unsavedChanges_(); }
  bool KeysWaiting() const override { return keyboard_.Waiting(); }
  bool KeyBufferFull() const override { return keyboard_.Full(); }

  // Bell
  void Ring() override { Beep(); }

 private:
  Host& host_;
  MachineOptions options_;
  Screen screen_;
  Keyboard keyboard_;
  MouseDriver mouse_;
  WorkingDirectory currentDirectory_;
  int beeps_ = 0;
  std::function<bool()> unsavedChanges_;
};

}  // namespace pm
