// Any bytes as a script for the scripted run. The parser must either refuse
// them with one line naming a line of the script, or give events that are
// all well formed; a script written back from those events must parse to the
// same events again. Nothing may crash, hang or touch memory it should not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/hosts/script_parser.h"

namespace {

constexpr std::uint32_t kLongestWaitMs = 86'400'000;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "script_parser_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

bool Writable(const std::string& name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

// The script's events written back as tokens, one event a line, with the
// waits before each split into pieces the parser accepts. Empty when a shot's
// file name cannot be written as a token.
std::string WriteBack(const pm::Script& script) {
  std::string text;
  const auto waits = [&](std::uint64_t ms) {
    while (ms > 0) {
      const std::uint64_t piece = std::min<std::uint64_t>(ms, kLongestWaitMs);
      text += "wait:" + std::to_string(piece) + " ";
      ms -= piece;
    }
  };
  for (const pm::ScriptEvent& event : script.events) {
    waits(event.delayMs);
    switch (event.kind) {
      case pm::ScriptEvent::Kind::Key:
        text += event.key.charCode != 0 ? "chr:" + std::to_string(event.key.charCode)
                                        : "ext:" + std::to_string(event.key.scanCode);
        break;
      case pm::ScriptEvent::Kind::Move:
        text += "move:" + std::to_string(event.x) + "," + std::to_string(event.y);
        break;
      case pm::ScriptEvent::Kind::Button:
        text += std::string(event.button == pm::MouseButton::Left ? "l" : "r") + (event.down ? "down" : "up");
        break;
      case pm::ScriptEvent::Kind::Click:
        text += event.button == pm::MouseButton::Left ? "lclick" : "rclick";
        break;
      case pm::ScriptEvent::Kind::Shot: {
        const std::string& name = script.shotFiles[event.shot];
        if (!Writable(name)) return "";
        text += "shot:" + name;
        break;
      }
    }
    text += "\n";
  }
  waits(script.trailingWaitMs);
  return text;
}

bool SameEvents(const pm::Script& a, const pm::Script& b) {
  if (a.events.size() != b.events.size() || a.trailingWaitMs != b.trailingWaitMs) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const pm::ScriptEvent& x = a.events[i];
    const pm::ScriptEvent& y = b.events[i];
    if (x.kind != y.kind || x.delayMs != y.delayMs) return false;
    switch (x.kind) {
      case pm::ScriptEvent::Kind::Key:
        // chr:N carries no scan code, so an ordinary key is compared by its
        // character alone.
        if (x.key.charCode != y.key.charCode || (x.key.charCode == 0 && x.key.scanCode != y.key.scanCode)) {
          return false;
        }
        break;
      case pm::ScriptEvent::Kind::Move:
        if (x.x != y.x || x.y != y.y) return false;
        break;
      case pm::ScriptEvent::Kind::Button:
        if (x.button != y.button || x.down != y.down) return false;
        break;
      case pm::ScriptEvent::Kind::Click:
        if (x.button != y.button) return false;
        break;
      case pm::ScriptEvent::Kind::Shot:
        if (a.shotFiles[x.shot] != b.shotFiles[y.shot]) return false;
        break;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A heap copy of exactly the input's size, so a read past its end shows.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const pm::ScriptParse parse = pm::ParseScript(text);

  if (!parse.ok) {
    if (parse.error.empty() || parse.error.find('\n') != std::string::npos) Fail("not one line:", parse.error);
    int line = 0;
    if (std::sscanf(parse.error.c_str(), "line %d:", &line) != 1 || line < 1 || line > lines) {
      Fail("the refusal names no line of the script:", parse.error);
    }
    if (!parse.script.events.empty()) Fail("a refused script kept events");
    return 0;
  }

  const pm::Script& script = parse.script;
  int lastLine = 1;
  for (const pm::ScriptEvent& event : script.events) {
    if (event.line < lastLine || event.line > lines) Fail("an event's line is out of order or beyond the script");
    lastLine = event.line;
    if (event.kind == pm::ScriptEvent::Kind::Shot &&
        (event.shot >= script.shotFiles.size() || script.shotFiles[event.shot].empty())) {
      Fail("a shot without its file");
    }
  }

  const std::string written = WriteBack(script);
  if (written.empty() && !script.events.empty()) return 0;
  const pm::ScriptParse again = pm::ParseScript(written);
  if (!again.ok) Fail("the written-back script is refused:", again.error);
  if (!SameEvents(script, again.script)) Fail("the written-back script gives other events");
  return 0;
}
