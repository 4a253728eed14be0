// The scripted run's language: what each token becomes, and the scripts that
// are refused before anything runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/script_parser.h"

namespace pm {
namespace {

using Kind = ScriptEvent::Kind;

Script Parsed(const std::string& text) {
  ScriptParse parse = ParseScript(text);
  EXPECT_TRUE(parse.ok) << text << ": " << parse.error;
  return parse.script;
}

// Each token alone gives exactly this key: the character byte and, for
// ordinary keys, the scan code a US-layout PC puts beside it.
struct KeyCase {
  const char* token;
  KeyStroke key;
};

TEST(ScriptParser, EachKeyNameGivesItsKeystroke) {
  const KeyCase cases[] = {
      {"Enter", {13, 28}},
      {"Esc", {27, 1}},
      {"Space", {32, 57}},
      {"Backspace", {8, 14}},
      {"Tab", {9, 15}},
      {"Up", {0, 72}},
      {"Down", {0, 80}},
      {"Left", {0, 75}},
      {"Right", {0, 77}},
      {"Home", {0, 71}},
      {"End", {0, 79}},
      {"PgUp", {0, 73}},
      {"PgDn", {0, 81}},
      {"Ins", {0, 82}},
      {"Del", {0, 83}},
      {"F1", {0, 59}},
      {"F2", {0, 60}},
      {"F9", {0, 67}},
      {"F10", {0, 68}},
      {"F11", {0, 133}},
      {"F12", {0, 134}},
      {"chr:0", {0, 0}},
      {"chr:97", {97, 0}},
      {"chr:255", {255, 0}},
      {"ext:0", {0, 0}},
      {"ext:255", {0, 255}},
      {"ext:59", {0, 59}},
      // Names and prefixes are read without regard to case.
      {"ENTER", {13, 28}},
      {"esc", {27, 1}},
      {"pGdN", {0, 81}},
      {"f12", {0, 134}},
      {"CHR:65", {65, 0}},
      {"Ext:72", {0, 72}},
  };
  // At the end of the text, and with more bytes after it than any name
  // holds, as a token inside a script is read.
  for (const std::string padding : {"", "                    "}) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(c.token + padding);
      const Script script = Parsed(c.token + padding);
      ASSERT_EQ(script.events.size(), 1u);
      EXPECT_EQ(script.events[0].kind, Kind::Key);
      EXPECT_EQ(script.events[0].key, c.key);
    }
  }
}

TEST(ScriptParser, TextTypesEachCharacterAsItsCodePage437Key) {
  // Spaces and '#' inside the quotes are characters, not separators or a
  // comment; UTF-8 characters become the code page 437 code that shows them.
  const Script script = Parsed("\"a B#1 \" \"\xC3\xA9\xE2\x96\x88\" \"\"");
  const std::vector<KeyStroke> expected = {{'a', 30}, {' ', 57}, {'B', 48}, {'#', 4},
                                           {'1', 2},  {' ', 57}, {130, 0},  {219, 0}};
  ASSERT_EQ(script.events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.events[i].kind, Kind::Key) << i;
    EXPECT_EQ(script.events[i].key, expected[i]) << i;
  }
}

TEST(ScriptParser, MouseEventsShotsAndWaits) {
  const Script script = Parsed(
      "move:25,15 LDown lup rdown RUP wait:20 lclick rclick\n"
      "move:-5,700 wait:3 wait:4 shot:Two.PNG Space wait:0 shot:a:b.png wait:50");
  struct Expected {
    Kind kind;
    std::uint64_t delayMs;
  };
  const Expected expected[] = {{Kind::Move, 0},   {Kind::Button, 0}, {Kind::Button, 0}, {Kind::Button, 0},
                               {Kind::Button, 0}, {Kind::Click, 20}, {Kind::Click, 0},  {Kind::Move, 0},
                               {Kind::Shot, 7},   {Kind::Key, 0},    {Kind::Shot, 0}};
  ASSERT_EQ(script.events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(script.events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(script.events[i].delayMs, expected[i].delayMs) << i;
  }
  EXPECT_EQ(script.events[0].x, 25);
  EXPECT_EQ(script.events[0].y, 15);
  // The driver clamps positions, so the script may name any.
  EXPECT_EQ(script.events[7].x, -5);
  EXPECT_EQ(script.events[7].y, 700);
  const std::pair<MouseButton, bool> buttons[] = {
      {MouseButton::Left, true}, {MouseButton::Left, false}, {MouseButton::Right, true}, {MouseButton::Right, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(script.events[1 + i].button, buttons[i].first) << i;
    EXPECT_EQ(script.events[1 + i].down, buttons[i].second) << i;
  }
  EXPECT_EQ(script.events[5].button, MouseButton::Left);
  EXPECT_EQ(script.events[6].button, MouseButton::Right);
  // File names keep their case and may hold a colon.
  ASSERT_EQ(script.shotFiles.size(), 2u);
  EXPECT_EQ(script.shotFiles[script.events[8].shot], "Two.PNG");
  EXPECT_EQ(script.shotFiles[script.events[10].shot], "a:b.png");
  EXPECT_EQ(script.trailingWaitMs, 50u);
}

TEST(ScriptParser, CommentsAndWhiteSpaceSeparateTokensAndCountLines) {
  const Script script = Parsed("# a whole comment line\n\tRight#no space needed\r\n  \n\"x\" # \"y\"\nLeft");
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].key, ExtendedKey(77));
  EXPECT_EQ(script.events[0].line, 2);
  EXPECT_EQ(script.events[1].key.charCode, 'x');
  EXPECT_EQ(script.events[1].line, 4);
  EXPECT_EQ(script.events[2].key, ExtendedKey(75));
  EXPECT_EQ(script.events[2].line, 5);
  EXPECT_TRUE(Parsed("  # nothing but a comment").events.empty());
}

// A refused script gives one line naming the line and the token, and no
// events at all: nothing of it runs.
struct BadCase {
  const char* script;
  const char* error;
};

TEST(ScriptParser, RefusesUnknownTokensAndBadNumbersNamingTheLine) {
  const BadCase cases[] = {
      {"Right\nJump Left", "line 2: unknown token: \"Jump\""},
      {"F13", "line 1: unknown token: \"F13\""},
      {"Right\n\n  enterr", "line 3: unknown token: \"enterr\""},
      // A name's beginning, a name and more, a name in a longer word: none is
      // the name.
      {"Righ", "line 1: unknown token: \"Righ\""},
      {"lclickx", "line 1: unknown token: \"lclickx\""},
      {"backspacebackspace", "line 1: unknown token: \"backspacebackspace\""},
      {"Up\x01", "line 1: unknown token: \"Up\\x01\""},
      // Bytes that become a name's letters or digits once bit 5 is set.
      {"F\x11", "line 1: unknown token: \"F\\x11\""},
      {"F\x11\x31", "line 1: unknown token: \"F\\x111\""},
      {"click:3", "line 1: unknown token: \"click:3\""},
      {"\"abc\"def", "line 1: unknown token: \"\\\"abc\\\"def\""},
      {"Space\n\"open text\nRight", "line 2: unterminated text: \"\\\"open text\""},
      {"chr:256", "line 1: bad number (0..255): \"chr:256\""},
      {"chr:", "line 1: bad number (0..255): \"chr:\""},
      {"chr:-1", "line 1: bad number (0..255): \"chr:-1\""},
      {"ext:1x", "line 1: bad number (0..255): \"ext:1x\""},
      {"ext:99999999999999999999", "line 1: bad number (0..255): \"ext:99999999999999999999\""},
      {"Up\nwait:-5", "line 2: bad number (0..86400000 milliseconds): \"wait:-5\""},
      {"wait:86400001", "line 1: bad number (0..86400000 milliseconds): \"wait:86400001\""},
      {"wait:2.5", "line 1: bad number (0..86400000 milliseconds): \"wait:2.5\""},
      {"move:10", "line 1: bad number (move:X,Y with whole numbers): \"move:10\""},
      {"move:10,", "line 1: bad number (move:X,Y with whole numbers): \"move:10,\""},
      {"move:1,2,3", "line 1: bad number (move:X,Y with whole numbers): \"move:1,2,3\""},
      {"move:40000,1", "line 1: bad number (move:X,Y with whole numbers): \"move:40000,1\""},
      {"shot:", "line 1: missing file name: \"shot:\""},
      {"\"\xE2\x82\xAC\"", "line 1: character not in code page 437: \"\\\"\\xE2\\x82\\xAC\\\"\""},
      {"\"\xFF\"", "line 1: text is not UTF-8: \"\\\"\\xFF\\\"\""},
      // The token as quoted: cut to 40 characters, nothing that is not
      // printable ASCII reaching the terminal as it is.
      {"Right abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ",
       "line 1: unknown token: \"abcdefghijklmnopqrstuvwxyz0123456789ABCD...\""},
      {"a\x1B[2Jb\x7F", "line 1: unknown token: \"a\\x1B[2Jb\\x7F\""},
      {"back\\slash", "line 1: unknown token: \"back\\\\slash\""},
  };
  // At the end of the text, and with more bytes after the mistake than any
  // name holds.
  for (const std::string padding : {"", "                    "}) {
    for (const BadCase& c : cases) {
      const std::string script = c.script + padding;
      SCOPED_TRACE(script);
      const ScriptParse parse = ParseScript(script);
      EXPECT_FALSE(parse.ok);
      EXPECT_EQ(parse.error, c.error);
      EXPECT_TRUE(parse.script.events.empty());
      EXPECT_TRUE(parse.script.shotFiles.empty());
      // The check before a run names the same mistake.
      ScriptReader check(script);
      EXPECT_FALSE(check.CheckToEnd());
      EXPECT_EQ(check.Error(), c.error);
    }
    // A byte no name holds, where a name of fewer bytes would match a
    // comparison that stopped at it.
    const std::string upAndZero = std::string("Up\0", 3) + padding;
    EXPECT_FALSE(ParseScript(upAndZero).ok);
    EXPECT_FALSE(ScriptReader(upAndZero).CheckToEnd());
  }
}

// A text holds up to 4096 bytes of the script. A longer one, terminated or
// not, is refused naming the limit; one at the limit types every character.
TEST(ScriptParser, ATextPastItsLimitIsRefusedNamingTheLimit) {
  const std::string atLimit(4096, 'a');
  const ScriptParse fits = ParseScript("\"" + atLimit + "\"");
  ASSERT_TRUE(fits.ok) << fits.error;
  EXPECT_EQ(fits.script.events.size(), atLimit.size());
  const std::string tooLong = "line 2: text longer than 4096 bytes: \"\\\"" + std::string(39, 'a') + "...\"";
  for (const std::string& script :
       {"Up\n\"" + atLimit + "a\"", "Up\n\"" + atLimit + "a", "Up\n\"" + atLimit + "a\nDown"}) {
    SCOPED_TRACE(script.size());
    const ScriptParse parse = ParseScript(script);
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.error, tooLong);
    ScriptReader check(script);
    EXPECT_FALSE(check.CheckToEnd());
    EXPECT_EQ(check.Error(), tooLong);
  }
}

// Every event of a script, read from a descriptor.
// With `inBatches`, as a run reads: the names already read in bulk, a few
// at a time, and Next for whatever comes after them.
std::vector<ScriptEvent> ReadAll(int fd, std::string& error, std::vector<std::string>& shotFiles,
                                 bool inBatches = false) {
  ScriptReader reader(fd);
  std::vector<ScriptEvent> events;
  ScriptEvent event;
  std::string shotFile;
  for (;;) {
    std::array<ScriptEvent, 5> batch;
    if (const std::size_t names = inBatches ? reader.NextNames(batch) : 0) {
      events.insert(events.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(names));
      continue;
    }
    if (!reader.Next(event, shotFile)) break;
    if (event.kind == Kind::Shot) shotFiles.push_back(shotFile);
    events.push_back(event);
  }
  error = reader.Error();
  return events;
}

// A script read from a file in chunks gives what the whole text gives, with
// tokens, texts and comments that straddle the chunks.
TEST(ScriptReader, AFileReadInChunksGivesTheEventsOfTheWholeText) {
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    text += (i % 7 == 0) ? "\"ab c\"\n" : (i % 5 == 0) ? "wait:12 move:-3,4 # a comment\n" : "Right lclick dOwN ";
    if (i % 9999 == 0) text += "shot:picture" + std::to_string(i) + ".png ";
  }
  text += "wait:7";
  const ScriptParse whole = ParseScript(text);
  ASSERT_TRUE(whole.ok) << whole.error;

  for (const bool inBatches : {false, true}) {
    SCOPED_TRACE(inBatches ? "names in batches" : "one event at a time");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fflush(file);
    std::rewind(file);
    std::string error;
    std::vector<std::string> shotFiles;
    const std::vector<ScriptEvent> events = ReadAll(fileno(file), error, shotFiles, inBatches);
    std::fclose(file);
    EXPECT_EQ(error, "");
    ASSERT_EQ(events.size(), whole.script.events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      const ScriptEvent& a = events[i];
      const ScriptEvent& b = whole.script.events[i];
      ASSERT_TRUE(a.kind == b.kind && a.delayMs == b.delayMs && a.key == b.key && a.x == b.x && a.y == b.y &&
                  a.line == b.line && a.shot == b.shot)
          << "event " << i << " at line " << b.line;
    }
    EXPECT_EQ(shotFiles, whole.script.shotFiles);
  }
}

// The check before a run reads a file in the same chunks and finds what the
// run would find, a mistake far into it included, at its line.
TEST(ScriptReader, TheCheckOfAFileFindsAMistakeAnywhereInIt) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "Right \"ab c\" move:-3,4 # Jump\n";
  struct Case {
    std::string tail;
    const char* error;
  };
  const Case cases[] = {{"Space", ""}, {"Space Jump", "line 20001: unknown token: \"Jump\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string script = text + c.tail;
    ASSERT_EQ(std::fwrite(script.data(), 1, script.size(), file), script.size());
    std::fflush(file);
    std::rewind(file);
    ScriptReader check(fileno(file));
    EXPECT_EQ(check.CheckToEnd(), *c.error == '\0');
    EXPECT_EQ(check.Error(), c.error);
    std::fclose(file);
  }
}

// From a pipe, an event is given as soon as the white space after its token
// has arrived, while the writer goes on; a token that never ends is refused
// at a bounded length instead of filling memory.
TEST(ScriptReader, APipeGivesEachEventAsItArrives) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ScriptReader reader(fds[0]);
  ScriptEvent event;
  std::string shotFile;
  ASSERT_EQ(write(fds[1], "Left Ri", 7), 7);
  ASSERT_TRUE(reader.Next(event, shotFile));
  EXPECT_EQ(event.key, ExtendedKey(75));
  ASSERT_EQ(write(fds[1], "ght\n", 4), 4);
  ASSERT_TRUE(reader.Next(event, shotFile)) << "the half token and its end make one";
  EXPECT_EQ(event.key, ExtendedKey(77));

  const std::string endless(64 * 1024, 'x');
  std::thread writer([&] {
    for (int i = 0; i < 4; ++i) {
      if (write(fds[1], endless.data(), endless.size()) < 0) break;
    }
    close(fds[1]);
  });
  EXPECT_FALSE(reader.Next(event, shotFile));
  EXPECT_EQ(reader.Error(), "line 2: unknown token: \"" + std::string(40, 'x') + "...\"");
  // The reader stopped long before the writer's end: the rest is still to
  // be read.
  char rest[4096];
  std::size_t left = 0;
  for (ssize_t got = 0; (got = read(fds[0], rest, sizeof rest)) > 0;) left += static_cast<std::size_t>(got);
  EXPECT_GT(left, 2 * endless.size());
  close(fds[0]);
  writer.join();
}

}  // namespace
}  // namespace pm
