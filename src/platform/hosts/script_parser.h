// The scripted run's little language: tokens separated by white space, `#` to
// the end of the line a comment. A script is read as a stream, one event at
// a time, so its length costs no memory; a file is read through once before
// the run as well, so a mistake anywhere in it refuses the run before
// anything happens.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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

// Reads events one at a time from a file descriptor (a file, or a pipe that
// may never end: a token is taken as soon as the white space after it has
// arrived) or from text in memory. Memory stays the size of its buffer.
class ScriptReader {
 public:
  explicit ScriptReader(int fd);  // not owned, not closed
  // The same, ending the script early, as if it had run out, as soon as
  // `stopFd` becomes readable while the reader waits for more of it (a pipe
  // whose writer is slow): a signal to end the program then ends the run
  // although no input read comes.
  ScriptReader(int fd, int stopFd);
  explicit ScriptReader(std::string_view text);
  ~ScriptReader();
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  // The next event, with the file name of a shot; false at the end of the
  // script, or at a mistake, which Error() then names. event.shot counts the
  // shots read so far.
  bool Next(ScriptEvent& event, std::string& shotFile);
  // The names that follow, as many as fit in `events`, as far as they can be
  // read without reading on or waiting (what has been read already, each
  // with the white space after it): Next's events, in bulk, for the common
  // part of a script. 0 where the next token is anything else or lies
  // beyond what has been read; Next then goes on.
  std::size_t NextNames(std::span<ScriptEvent> events);
  // Reads the rest of the script only to check it, keeping no event and no
  // file name: true when it is good to its end, else Error() names the
  // mistake as Next would have. For the pass that refuses a bad script
  // before anything runs.
  bool CheckToEnd();
  // The wait:MS after the last event, once Next has returned false.
  std::uint64_t TrailingWaitMs() const;
  // One line naming the line and the token (quoted, at most 40 characters,
  // other than printable ASCII escaped), or the read error; empty when the
  // script is good so far.
  const std::string& Error() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Key names and the prefixes chr:, ext:, wait:, move:, shot: are read without
// regard to case; a shot's file name and the characters of "text" keep theirs.
// "text" is UTF-8 and each character becomes the code page 437 key that shows
// it. Numbers are decimal: chr:N and ext:N 0..255, wait:MS 0..86400000,
// move:X,Y signed 16-bit (the driver clamps them to its ranges).
ScriptParse ParseScript(std::string_view text);

// The token as error messages show it: in double quotes, cut to 40
// characters (then "..."), with `"`, `\` and every byte other than printable
// ASCII escaped (\xHH), so no byte of a script reaches the terminal as it is.
std::string QuotedToken(std::string_view token);

}  // namespace pm
