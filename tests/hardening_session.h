// The random session's parts: a generator of seeded random scripts, the
// screen a page shows (read from the help panel and the message line), and a
// host that tells which screen each event of the script was delivered to.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/scripted_host.h"
#include "platform/screen.h"
#include "support/page_text.h"

namespace pm::test {

// Random scripts, built from short phrases that a user of each screen might
// type (so that deep screens such as the positioning of a loaded image are
// reached) mixed with single random events of every kind. One token a line,
// so an event's line is its place in the script.
class RandomScript {
 public:
  explicit RandomScript(std::uint64_t seed) : random_(seed) {}

  // At least `events` events.
  std::string Next(int events);

  // Keys that bring the editor back to its main loop from any screen: the
  // buttons released, Escape for the menus, the lists, the help panels and
  // the crop lines, "D" for the save options, "N" for the questions, a right
  // click for the mouse colour choice, F4 to leave the mouse mode.
  static std::string WayHome() {
    return "lup\nrup\nEsc\nEsc\n\"D\"\n\"N\"\nEsc\nrclick\nEsc\nEsc\nF4\nEsc\nEsc\n\"N\"\nEsc\nEsc\nEsc\n";
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int percent) { return Below(100) < percent; }
  void Add(const std::string& token) {
    text_ += token;
    text_ += '\n';
    ++count_;
  }
  void Character(int code);
  void AnyKey();
  void AnyEvent();
  void Arrow() { Add(Below(4) == 0 ? "chr:" + std::to_string('2' + 2 * Below(4)) : kArrows[Below(4)]); }
  void Arrows(int most) {
    for (int n = Below(most + 1); n > 0; --n) Arrow();
  }
  void Noise(int percent) {
    while (Chance(percent)) AnyEvent();
  }
  void Name();
  void CharacterCode();
  void TabletMove() { Add("move:" + std::to_string(Below(401)) + "," + std::to_string(Below(301))); }
  void Paint();
  void Colour();
  void Help();
  void Mouse();
  void Utilities();
  void Save();
  void Load();
  void ExitQuestion();

  static constexpr const char* kArrows[] = {"Up", "Down", "Left", "Right"};
  std::mt19937_64 random_;
  std::string text_;
  int count_ = 0;
};

inline void RandomScript::Character(int code) {
  // The script's text form for printable characters, chr:N for the rest.
  if (code > ' ' && code < 127 && code != '"' && code != '#') {
    Add(std::string("\"") + static_cast<char>(code) + "\"");
  } else if (code == ' ') {
    Add("Space");
  } else {
    Add("chr:" + std::to_string(code));
  }
}

inline void RandomScript::AnyKey() {
  static constexpr const char* kNamed[] = {"Up",  "Down", "Left", "Right", "Home", "End",   "PgUp",      "PgDn", "Ins",
                                           "Del", "F1",   "F2",   "F3",    "F4",   "F5",    "F6",        "F7",   "F8",
                                           "F9",  "F10",  "F11",  "Enter", "Esc",  "Space", "Backspace", "Tab"};
  switch (Below(6)) {
    case 0:
    case 1:
      Add(kNamed[Below(static_cast<int>(std::size(kNamed)))]);
      break;
    case 2:
      Character('0' + Below(10));
      break;
    case 3:
      Character(Below(2) == 0 ? 'a' + Below(26) : 'A' + Below(26));
      break;
    case 4:
      // The questions take only Y and N, so they come often.
      Character(Below(2) == 0 ? "YNyn"[Below(4)] : Below(256));
      break;
    default: {
      // Any scan code but F12's: see CharacterCode.
      const int scanCode = Below(255);
      Add("ext:" + std::to_string(scanCode >= 134 ? scanCode + 1 : scanCode));
      break;
    }
  }
}

inline void RandomScript::AnyEvent() {
  switch (Below(10)) {
    case 0:
      Add("move:" + std::to_string(Below(700) - 30) + "," + std::to_string(Below(400) - 25));
      break;
    case 1:
      Add(Below(3) == 0 ? "rclick" : "lclick");
      break;
    case 2:
      Add(std::string(Below(2) == 0 ? "l" : "r") + (Below(2) == 0 ? "down" : "up"));
      break;
    default:
      AnyKey();
      break;
  }
}

inline void RandomScript::Name() {
  static constexpr const char* kNames[] = {"A", "B", "CAT", "DOG", "SHIP2", "x", "TILES", "Zebra_01"};
  if (!Chance(25)) {
    for (const char* c = kNames[Below(static_cast<int>(std::size(kNames)))]; *c != '\0'; ++c) Character(*c);
  } else {
    // Whatever a user might type, the field's editing keys and names that
    // no file can have included.
    static constexpr const char* kEditing[] = {"Backspace", "Del", "Ins", "Home", "End", "Left", "Right"};
    for (int n = Below(11); n > 0; --n) {
      if (Chance(20)) {
        Add(kEditing[Below(static_cast<int>(std::size(kEditing)))]);
      } else {
        Character(Chance(70) ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz0189_-./ *?"[Below(43)] : Below(256));
      }
    }
  }
}

// The character entry's text: a code in or out of 0..255, written in the
// ways a decimal number can be, or no number at all. Never 12: printing the
// form feed clears the whole graphics viewport, grid and frames included,
// which the tablet checks would then report after every later event. So
// F12 is typed only here, never among the random keys, whose digits and
// spaces could make a 12 in the field.
inline void RandomScript::CharacterCode() {
  if (Chance(10)) {
    for (int n = Below(4); n > 0; --n) Character("-+.eE "[Below(6)]);
    return;
  }
  int code = Below(300) - 20;
  if (code == 12) code = 13;
  std::string text = std::to_string(code);
  if (Chance(10)) text = "+" + text;
  if (Chance(10)) text += ".0";
  if (Chance(5)) text = " " + text;
  for (const char c : text) Character(c);
}

inline void RandomScript::Paint() {
  Arrows(6);
  Add("Space");
}

inline void RandomScript::Colour() {
  Add(Below(3) == 0 ? "F3" : "F2");
  Arrows(5);
  Noise(10);
  Add("Esc");
}

inline void RandomScript::Help() {
  Add("F1");
  Noise(40);
  Add("Esc");
}

inline void RandomScript::Mouse() {
  Add("F4");
  for (int n = 3 + Below(20); n > 0; --n) {
    switch (Below(12)) {
      case 0:
      case 1:
      case 2:
        TabletMove();
        break;
      case 3:
      case 4:
        Add(Below(3) == 0 ? "rclick" : "lclick");
        break;
      case 5:
        // A drag: the painting loop samples the pointer while the button is
        // held.
        Add("ldown");
        for (int steps = Below(5); steps > 0; --steps) {
          Add("wait:" + std::to_string(Below(30)));
          TabletMove();
        }
        Add("wait:" + std::to_string(Below(30)));
        Add("lup");
        break;
      case 6:
        // The colour choice by pointing, ended by the right button.
        Add(Below(2) == 0 ? "F2" : "F3");
        Add("move:" + std::to_string(400 + Below(240)) + "," + std::to_string(Below(350)));
        Add("rclick");
        // The choice polls the keyboard too: a key at once would be lost.
        Add("wait:" + std::to_string(Below(40)));
        break;
      case 7:
        Add("F1");
        Noise(30);
        Add("Esc");
        break;
      case 8:
        Add("F5");
        Noise(30);
        Add("Esc");
        break;
      case 9:
        Add("F10");
        Noise(30);
        Add("Esc");
        break;
      default:
        AnyEvent();
        break;
    }
  }
  Add("F4");
}

inline void RandomScript::Utilities() {
  Add("F5");
  switch (Below(7)) {
    case 0:
      Add("F1");
      Noise(20);
      Add("Esc");
      break;
    case 1:
      Add("F2");
      Character("YNYN"[Below(4)]);
      break;
    case 2:
      Add("F3");
      AnyKey();
      break;
    case 3:
      Add("F12");
      CharacterCode();
      Add(Below(4) == 0 ? "Esc" : "Enter");
      break;
    case 4:
      Add("F4");
      break;
    default:
      AnyKey();
      break;
  }
  Noise(20);
  Add("Esc");
}

inline void RandomScript::Save() {
  Add("F10");
  Add("F2");
  Arrows(10);
  if (Chance(60)) {
    Add("Space");  // on to the bottom-right corner
    Arrows(10);
  }
  if (Chance(5)) {
    Add("F1");
    Add("Esc");
  }
  Noise(10);
  Add("Esc");
  Character("ABCDabc"[Below(7)]);
  Name();
  Add(Chance(85) ? "Enter" : "Esc");
  if (Chance(50)) {
    // The array name, when the save asks for one.
    Name();
    Add("Enter");
  }
  Noise(10);
  Add("Esc");
}

inline void RandomScript::Load() {
  Add("F10");
  Add("F3");
  if (Chance(70)) Character("YNyn"[Below(4)]);
  for (int n = Below(6); n > 0; --n) Add(Below(3) == 0 ? "Up" : "Down");
  Add(Chance(85) ? "Enter" : "Esc");
  for (int n = Below(25); n > 0; --n) Arrow();
  Noise(10);
  Add("Esc");
  Add("Esc");
}

inline void RandomScript::ExitQuestion() {
  Add("F10");
  Add("F4");
  // Mostly "N": a "Y" ends the run, and the session starts a new one.
  Character(Chance(10) ? 'Y' : 'N');
  Add("Esc");
}

inline std::string RandomScript::Next(int events) {
  text_.clear();
  count_ = 0;
  while (count_ < events) {
    const int roll = Below(100);
    if (roll < 20) {
      AnyEvent();
    } else if (roll < 55) {
      Paint();
    } else if (roll < 61) {
      Colour();
    } else if (roll < 64) {
      Help();
    } else if (roll < 72) {
      Mouse();
    } else if (roll < 80) {
      Utilities();
    } else if (roll < 90) {
      Save();
    } else if (roll < 97) {
      Load();
    } else {
      ExitQuestion();
    }
    // The colour choice by pointing waits for the right button alone, so a
    // right click now and then keeps the session from spending itself there.
    // Likewise the questions wait for Y or N alone.
    if (Chance(20)) {
      Add("rclick");
      Add("wait:" + std::to_string(Below(40)));
    }
    if (Chance(15)) Character("Nn"[Below(2)]);
  }
  return text_;
}

// Which screen a page shows, from the help panel's lines and the message
// line. Reading text is slow, so the pixels it depends on are compared with
// those of the last page first, and each look is read only once.
class ScreenReader {
 public:
  std::string Read(const Screen& screen);

 private:
  static std::string Classify(const Page& page);
  static void AppendCells(std::string& key, const Page& page, int row, int column, int cells);

  std::string lastKey_;
  std::string lastScreen_;
  std::unordered_map<std::string, std::string> known_;
};

inline void ScreenReader::AppendCells(std::string& key, const Page& page, int row, int column, int cells) {
  for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
    key.append(reinterpret_cast<const char*>(&page.pixels[y * kPageWidth + (column - 1) * kCellWidth]),
               static_cast<std::size_t>(cells) * kCellWidth);
  }
}

inline std::string ScreenReader::Classify(const Page& page) {
  const auto panel = [&](int row) { return ReadCells(page, row, 63, 17, 14); };
  std::string message = ReadCells(page, 23, 1, 12, 7);
  if (message.find('\0') != std::string::npos) message = ReadCells(page, 23, 1, 12, 14);
  if (message == "Enter name o") return "name fields";
  if (message == "Enter a Char") return "character entry";
  if (message == "Your Image h" || message == "Your Current") return "Y/N question";
  const std::string first = panel(4);
  if (first.starts_with("\x18 Cursor Up")) {
    if (panel(8).starts_with("Space Bar Pix On")) return "main loop";
    return panel(10).starts_with("position Your") ? "positioning" : "chooser";
  }
  if (first.starts_with("<F1> Help")) return panel(6).starts_with("<F3> Load Image") ? "Save/Exit" : "utilities";
  // A panel line may be shorter than the panel, so lines are matched by
  // their beginning.
  static const std::pair<const char*, const char*> kByFirstLine[] = {
      {"Use your arrow", "help"},       {"Select from one", "help"},          {"Move your Mouse", "help"},
      {"Using your arrow", "help"},     {"Use Mouse to move", "mouse mode"},  {"Move cursor to", "mouse colour choice"},
      {"This Option is", "utilities"},  {"\x18 Top Line Up", "crop lines"},   {"\x18 Bottom Line Up", "crop lines"},
      {"Save Option?", "save options"}, {"Use \x18 & \x19 Keys", "load list"}};
  for (const auto& [line, screen] : kByFirstLine) {
    if (first.starts_with(line)) return screen;
  }
  return "other: " + first;
}

inline std::string ScreenReader::Read(const Screen& screen) {
  if (screen.Mode() != kGraphicsScreenMode) return "text mode";
  if (screen.VisualPage() == 1) return "preview";
  const Page& page = screen.ShownPage();
  std::string key;
  for (const int row : {4, 6, 8, 10}) AppendCells(key, page, row, 63, 17);
  AppendCells(key, page, 23, 1, 12);
  if (key == lastKey_) return lastScreen_;
  auto found = known_.find(key);
  if (found == known_.end()) found = known_.emplace(key, Classify(page)).first;
  lastKey_ = std::move(key);
  lastScreen_ = found->second;
  return lastScreen_;
}

// The scripted host with a tally of the screens the events went to: each
// event that a read of the program lets happen is counted against the screen
// shown at that moment, the one that takes it.
class TallyingHost final : public Host {
 public:
  explicit TallyingHost(ScriptedHost& inner) : inner_(inner) {}
  const std::map<std::string, long>& Tally() const { return tally_; }
  // The screen that took the last event.
  const std::string& LastScreen() const { return lastScreen_; }

  void ReadInput(HostPort& pc) override {
    const std::size_t before = inner_.EventsLeft();
    inner_.ReadInput(pc);
    Count(pc, before);
  }
  void ReadKeyInput(HostPort& pc) override {
    const std::size_t before = inner_.EventsLeft();
    inner_.ReadKeyInput(pc);
    Count(pc, before);
  }
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override { inner_.Wait(pc, deadlineMs); }
  std::uint64_t NowMs() const override { return inner_.NowMs(); }
  void Bell() override { inner_.Bell(); }
  void Flush(HostPort& pc) override { inner_.Flush(pc); }

 private:
  void Count(const HostPort& pc, std::size_t eventsLeftBefore) {
    if (inner_.EventsLeft() == eventsLeftBefore) return;
    lastScreen_ = reader_.Read(pc.Display());
    ++tally_[lastScreen_];
  }

  ScriptedHost& inner_;
  ScreenReader reader_;
  std::map<std::string, long> tally_;
  std::string lastScreen_;
};

}  // namespace pm::test
