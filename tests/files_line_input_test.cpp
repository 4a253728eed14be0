// EditField driven the way its callers drive it: called again and again until
// Enter or Escape, with keys from a queue. Each case checks the text handed
// back, the exit code of every call, where the cursor ended, and what the
// field's row shows.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "files/formats/line_input.h"
#include "gtest/gtest.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/fake_host.h"

namespace pm {
namespace {

// A host that delivers `keys` 5 ms apart, one input read a millisecond, so
// the editor polls in vain between keys; a run with no key left ends instead
// of leaving the editor polling for ever.
struct KeyedHost {
  explicit KeyedHost(const std::vector<KeyStroke>& keys) {
    constexpr std::uint64_t kKeyIntervalMs = 5;
    std::uint64_t at = 0;
    for (const KeyStroke& key : keys) host.PressKeyAt(at += kKeyIntervalMs, key);
    host.EndRunWhenIdle(true);
  }
  test::FakeHost host;
  Machine pc{host, MachineOptions{}};
};

const KeyStroke kEnter = OrdinaryKey(13), kEscape = OrdinaryKey(27), kBackspace = OrdinaryKey(8), kTab = OrdinaryKey(9);
const KeyStroke kLeft = ExtendedKey(scan::kLeft), kRight = ExtendedKey(scan::kRight), kHome = ExtendedKey(scan::kHome),
                kEnd = ExtendedKey(scan::kEnd), kIns = ExtendedKey(scan::kIns), kDel = ExtendedKey(scan::kDel),
                kUp = ExtendedKey(scan::kUp), kDown = ExtendedKey(scan::kDown), kF1 = ExtendedKey(scan::kF1);
const KeyStroke kAltX = ExtendedKey(45);

// The typed characters of `text`, as keys.
std::vector<KeyStroke> Typed(const std::string& text) {
  std::vector<KeyStroke> keys;
  for (const char c : text) keys.push_back(OrdinaryKey(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<KeyStroke> Keys(std::initializer_list<std::vector<KeyStroke>> parts) {
  std::vector<KeyStroke> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

constexpr int kRow = 23;
constexpr int kFirstColumn = 20;
constexpr int kLastColumn = 27;  // width 8, as the name fields
constexpr int kWidth = kLastColumn - kFirstColumn + 1;

struct Edit {
  std::string text;
  std::vector<int> exitCodes;  // one per call
  int position = 0;            // 1-based place of the cursor at the end
};

// The caller's loop: the prompt leaves the cursor in column 1, then calls
// until Enter or Escape.
Edit RunEdit(Machine& pc, std::string text, int firstColumn = kFirstColumn, int lastColumn = kLastColumn) {
  Edit edit;
  pc.screen().Locate(kRow + 1, 1);
  int exitKey = 0;
  do {
    EditField(pc, text, firstColumn, lastColumn, kRow, exitKey);
    edit.exitCodes.push_back(exitKey);
  } while (exitKey != 13 && exitKey != 27);
  edit.text = text;
  edit.position = pc.screen().CursorColumn() - firstColumn + 1;
  return edit;
}

// The page that printing only `shown` into the field gives.
Page FieldShowing(const std::string& shown, int firstColumn = kFirstColumn) {
  Screen reference;
  reference.SetScreen(9, 0, 0);
  reference.Locate(kRow, firstColumn);
  reference.PrintText(shown, false);
  return reference.PageAt(0);
}

struct Case {
  const char* what;
  std::string text;
  std::vector<KeyStroke> keys;
  std::string result;
  std::vector<int> exitCodes;
  int position;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class EditFieldTest : public ::testing::TestWithParam<Case> {};

TEST_P(EditFieldTest, TextCodesPositionAndScreen) {
  const Case& c = GetParam();
  KeyedHost keyed(c.keys);
  Machine& pc = keyed.pc;
  pc.screen().SetScreen(9, 0, 0);
  const Edit edit = RunEdit(pc, c.text);
  EXPECT_EQ(edit.text, c.result);
  EXPECT_EQ(edit.exitCodes, c.exitCodes);
  EXPECT_EQ(edit.position, c.position);
  EXPECT_EQ(keyed.host.PendingEvents(), 0u);
  EXPECT_FALSE(pc.keyboard().Waiting());
  std::string shown = c.result;
  shown.resize(kWidth, ' ');
  EXPECT_TRUE(pc.screen().PageAt(0).pixels == FieldShowing(shown).pixels)
      << "the field does not show \"" << shown << "\"";
}

const Case kCases[] = {
    {"text shown and kept", "IMAGE", {kEnter}, "IMAGE", {13}, 1},
    {"trailing spaces removed", " ", {kEnter}, "", {13}, 1},
    {"leading spaces kept", "  AB ", {kEnter}, "  AB", {13}, 1},
    {"text longer than the field cut", "ABCDEFGHIJ", {kEnter}, "ABCDEFGH", {13}, 1},
    {"escape keeps the edit", "", Keys({Typed("AB"), {kEscape}}), "AB", {27}, 3},
    {"typing past the end overwrites the last place",
     "",
     Keys({Typed("ABCDEFGHI"), {kEnter}}),
     "ABCDEFGI",
     {'H', 'I', 13},
     8},
    {"insert in a full field drops the last character",
     "ABCDEFGH",
     Keys({{kIns}, Typed("XY"), {kEnter}}),
     "XYABCDEF",
     {13},
     3},
    {"insert in the middle", "ABCD", Keys({{kRight, kIns}, Typed("X"), {kEnter}}), "AXBCD", {13}, 3},
    {"insert typed in the last place ends the call",
     "ABCDEFG",
     Keys({{kEnd, kIns}, Typed("XY"), {kEnter}}),
     "ABCDEFGY",
     {'X', 'Y', 13},
     8},
    {"insert lasts one call", "ABCD", Keys({{kIns, kF1}, Typed("X"), {kEnter}}), "XBCD", {-59, 13}, 2},
    {"backspace in insert mode closes up", "ABCDE", {kRight, kRight, kIns, kBackspace, kEnter}, "ACDE", {13}, 2},
    {"backspace in overwrite mode blanks", "ABCDE", {kRight, kRight, kBackspace, kEnter}, "A CDE", {13}, 2},
    {"backspace at the end", "ABC", {kEnd, kBackspace, kEnter}, "AB", {13}, 3},
    {"backspace at the first place leaves, the next call starts there",
     "AB",
     Keys({{kBackspace}, Typed("Z"), {kEnter}}),
     "ZB",
     {8, 13},
     2},
    {"delete closes up", "ABCDE", {kRight, kDel, kEnter}, "ACDE", {13}, 2},
    {"delete at the last place", "ABCDEFGH", {kEnd, kDel, kEnter}, "ABCDEFG", {13}, 8},
    {"end after two characters", "AB", {kEnd, kEnter}, "AB", {13}, 3},
    {"end on a full field", "ABCDEFGH", {kEnd, kEnter}, "ABCDEFGH", {13}, 8},
    {"end on a blank field", "", {kRight, kRight, kEnd, kEnter}, "", {13}, 1},
    {"end looks past inner spaces", "A  B", {kEnd, kEnter}, "A  B", {13}, 5},
    {"home", "ABCDE", Keys({{kEnd, kHome}, Typed("Z"), {kEnter}}), "ZBCDE", {13}, 2},
    {"left at the first place leaves", "AB", Keys({{kLeft}, Typed("Z"), {kEnter}}), "ZB", {-75, 13}, 2},
    {"right at the last place leaves",
     "ABCDEFGH",
     Keys({{kEnd, kRight}, Typed("Z"), {kEnter}}),
     "ABCDEFGZ",
     {-77, 'Z', 13},
     8},
    {"keys not handled leave and change nothing",
     "AB",
     Keys({{kRight, kF1, kUp, kDown, kTab, kAltX}, Typed("C"), {kEnter}}),
     "AC",
     {-59, -72, -80, 9, -45, 13},
     3},
    {"control and 255 codes leave",
     "AB",
     Keys({{OrdinaryKey(1), OrdinaryKey(31), OrdinaryKey(255)}, {kEnter}}),
     "AB",
     {1, 31, 255, 13},
     1},
    {"127 and 254 are typed", "", Keys({Typed("\x7F\xFE"), {kEnter}}), "\x7F\xFE", {13}, 3},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, EditFieldTest, ::testing::ValuesIn(kCases), CaseName);

TEST(EditField, CursorShapeFollowsInsert) {
  KeyedHost keyed({kIns, kF1, kIns, kIns, kEnter});
  Machine& pc = keyed.pc;
  pc.screen().SetScreen(9, 0, 0);
  std::string text = "AB";
  int exitKey = 0;
  pc.screen().Locate(kRow + 1, 1);

  EditField(pc, text, kFirstColumn, kLastColumn, kRow, exitKey);  // Insert on, then F1
  EXPECT_EQ(exitKey, -59);
  EXPECT_EQ(pc.screen().CursorStartLine(), 3);
  EXPECT_EQ(pc.screen().CursorStopLine(), 7);
  EXPECT_TRUE(pc.screen().TextCursorVisible());

  // The shape is not put back by a new call; Insert on and off again sets
  // the overwrite shape.
  EditField(pc, text, kFirstColumn, kLastColumn, kRow, exitKey);
  EXPECT_EQ(exitKey, 13);
  EXPECT_EQ(pc.screen().CursorStartLine(), 6);
  EXPECT_EQ(pc.screen().CursorStopLine(), 7);
}

TEST(EditField, OnlyTheFieldIsDrawnAndTheCursorComesBackToIt) {
  // Text already on the row either side of the field stays; typing in the
  // last place leaves the cursor one column right of the field.
  KeyedHost keyed(Typed("XYZ"));
  Machine& pc = keyed.pc;
  pc.screen().SetScreen(9, 0, 0);
  pc.screen().Locate(kRow, 1);
  pc.screen().PrintText(std::string(40, '#'), true);
  std::string text = "abcd";
  int exitKey = 0;
  EditField(pc, text, 30, 32, kRow, exitKey);  // width 3: X, Y, Z fill it
  EXPECT_EQ(text, "XYZ");
  EXPECT_EQ(exitKey, 'Z');
  EXPECT_EQ(pc.screen().CursorColumn(), 33);

  Screen reference;
  reference.SetScreen(9, 0, 0);
  reference.Locate(kRow, 1);
  reference.PrintText(std::string(29, '#') + "XYZ" + std::string(8, '#'), true);
  EXPECT_TRUE(pc.screen().PageAt(0).pixels == reference.PageAt(0).pixels);
}

}  // namespace
}  // namespace pm
