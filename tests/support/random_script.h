// Test support: the random session's scripts: seeded random events of every kind, mostly
// in phrases a user of each screen might type.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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
  void Edit();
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
  static constexpr const char* kNamed[] = {"Up",  "Down", "Left", "Right", "Home",  "End", "PgUp",  "PgDn",      "Ins",
                                           "Del", "F1",   "F2",   "F3",    "F4",    "F5",  "F6",    "F7",        "F8",
                                           "F9",  "F10",  "F11",  "F12",   "Enter", "Esc", "Space", "Backspace", "Tab"};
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
      Add("ext:" + std::to_string(Below(256)));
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

// The character entry's text: a code in or out of 0..255 (12, the form feed
// the entry refuses, included), written in the ways a decimal number can be,
// or no number at all.
inline void RandomScript::CharacterCode() {
  if (Chance(10)) {
    for (int n = Below(4); n > 0; --n) Character("-+.eE "[Below(6)]);
    return;
  }
  const int code = Below(300) - 20;
  std::string text = std::to_string(code);
  if (Chance(10)) text = "+" + text;
  if (Chance(10)) text += ".0";
  if (Chance(5)) text = " " + text;
  for (const char c : text) Character(c);
}

inline void RandomScript::Paint() {
  Arrows(6);
  if (Chance(25)) {
    Edit();
  } else {
    Add("Space");
  }
}

// The editing keys of the main loop: runs of undos and redos (which go on
// past the end of the history now and then), the fill, the flips, the
// shifts, and the drawing tools with the mark and mirror drawing.
inline void RandomScript::Edit() {
  static constexpr const char* kCommands[] = {"\"g\"",   "\"G\"",   "\"h\"",   "\"H\"",   "\"v\"", "\"V\"",
                                              "ext:115", "ext:116", "ext:141", "ext:145", "\"M\"", "\"m\"",
                                              "\"L\"",   "\"r\"",   "\"B\"",   "\"e\"",   "\"K\"", "\"c\"",
                                              "\"X\"",   "\"P\"",   "\"t\"",   "\"S\"",   "Esc"};
  switch (Below(4)) {
    case 0:
      for (int n = 1 + Below(6); n > 0; --n) Add("chr:26");
      break;
    case 1:
      for (int n = 1 + Below(4); n > 0; --n) Add("chr:25");
      break;
    default:
      Add(kCommands[Below(static_cast<int>(std::size(kCommands)))]);
      break;
  }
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

}  // namespace pm::test
