// The scripted run's little language: tokens separated by white space, `#` to
// the end of the line a comment. A script is parsed whole before the run
// starts, so a mistake anywhere refuses the run before anything happens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace pm {

// One thing that happens to the PC. Keys go into the keyboard buffer, the
// rest into the mouse driver; a shot writes the shown page to a file.
struct ScriptEvent {
  enum class Kind : std::uint8_t { Key, Move, Button, Click, Shot };
  Kind kind = Kind::Key;
  // Milliseconds that pass between the event before this one and this one
  // (the sum of the wait:MS tokens in between; 0 means at once).
  std::uint64_t delayMs = 0;
  KeyStroke key{};                         // Key
  std::int16_t x = 0, y = 0;               // Move
  MouseButton button = MouseButton::Left;  // Button, Click
  bool down = false;                       // Button
  std::uint32_t shot = 0;                  // Shot: index into Script::shotFiles
  int line = 0;                            // where the token stood, for messages
};

struct Script {
  std::vector<ScriptEvent> events;
  std::vector<std::string> shotFiles;
  // wait:MS after the last event: the run goes on for that long before the
  // end of the script ends it.
  std::uint64_t trailingWaitMs = 0;
};

struct ScriptParse {
  bool ok = false;
  Script script;
  // One line naming the token and its line, when !ok.
  std::string error;
};

// Key names and the prefixes chr:, ext:, wait:, move:, shot: are read without
// regard to case; a shot's file name and the characters of "text" keep theirs.
// "text" is UTF-8 and each character becomes the code page 437 key that shows
// it. Numbers are decimal: chr:N and ext:N 0..255, wait:MS 0..86400000,
// move:X,Y signed 16-bit (the driver clamps them to its ranges).
ScriptParse ParseScript(std::string_view text);

}  // namespace pm
