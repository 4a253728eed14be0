// F12 of the utilities menu: a typed character code becomes a glyph of the
// screen font in the image window, and the tablet is rebuilt from it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/font.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Text row 3, column 56 is the character cell (440,28)-(447,41).
constexpr int kGlyphLeft = 440, kGlyphTop = 28;

// The image-window pixel (x, y) after printing `code` in colour 7 over a
// drawing cleared to `background`: the whole character cell is repainted,
// glyph pixels in the text colour and the rest black.
int ExpectedImagePixel(int x, int y, std::optional<int> code, int background) {
  const bool inCell = x >= kGlyphLeft && x < kGlyphLeft + 8 && y >= kGlyphTop && y < kGlyphTop + 14;
  if (!code || !inCell) return background;
  const Glyph& glyph = Cp437Glyphs()[*code];
  return (glyph[y - kGlyphTop] & (0x80 >> (x - kGlyphLeft))) ? 7 : 0;
}

struct EntryCase {
  const char* name;
  std::string before;  // leaves the background colour `background`
  int background;
  std::string entry;  // typed into the field, with the key that closes it
  std::optional<int> code;
  int beeps;
  int imageSaved;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class CharacterEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(CharacterEntry, PrintsTheGlyphIntoTheImageWindowAndRebuildsTheTablet) {
  const EntryCase& c = GetParam();
  const ScriptedRun run = RunScript(c.before + " F5 F12 " + c.entry + " Esc");
  const Page& page = run.page0;
  // Each cell of the tablet shows its image-window pixel, enlarged; the
  // keyboard crosshair is XORed back over the top-left one.
  const auto cellShows = [&](int cellX, int cellY, int colour) {
    for (int dy = 0; dy < 9; ++dy) {
      for (int dx = 0; dx < 9; ++dx) {
        const bool crosshair = cellX == 1 && cellY == 1 && (dx == 4 || dy == 4);
        if (page.At(cellX + dx, cellY + dy) != (crosshair ? colour ^ 7 : colour)) return false;
      }
    }
    return true;
  };
  std::ostringstream wrong;
  for (int y = 21; y <= 50; ++y) {
    for (int x = 426; x <= 465; ++x) {
      const int expected = ExpectedImagePixel(x, y, c.code, c.background);
      if (page.At(x, y) != expected) wrong << " image(" << x << "," << y << ")=" << int{page.At(x, y)};
      const int cellX = 1 + 10 * (x - 426), cellY = 1 + 10 * (y - 21);
      if (!cellShows(cellX, cellY, expected)) wrong << " cell(" << cellX << "," << cellY << ")";
    }
  }
  EXPECT_EQ(wrong.str(), "");
  EXPECT_EQ(run.result.beeps, c.beeps);
  // The entry changes no flag, whatever the drawing held before.
  EXPECT_EQ(run.result.state.imageSaved, c.imageSaved);
  // The prompt and the field are gone from the message line.
  int messagePixels = 0;
  for (int y = 22 * 14; y < 23 * 14; ++y) {
    for (int x = 0; x < 60 * 8; ++x) messagePixels += page.At(x, y) != 0;
  }
  EXPECT_EQ(messagePixels, 0);
}

// F3 Down Esc makes colour 1 the background, so a black character cell shows.
const std::string kBlue = "F3 Down Esc";

const EntryCase kEntryCases[] = {
    {"SixtyFiveIsTheLetterA", kBlue, 1, "\"65\" Enter", 65, 0, 1},
    {"EscapeEndsTheEntryLikeEnter", kBlue, 1, "\"66\" Esc", 66, 0, 1},
    {"EmptyEntryPrintsCharacterZero", kBlue, 1, "Enter", 0, 0, 1},
    // On the black start-up background character 0 leaves no trace.
    {"EmptyEntryOnBlackShowsNothing", "", 0, "Enter", 0, 0, 1},
    {"EmptyEntryEndedByEscapePrintsCharacterZero", kBlue, 1, "Esc", 0, 0, 1},
    {"TextWithoutANumberPrintsCharacterZero", kBlue, 1, "\"abc\" Enter", 0, 0, 1},
    {"NumberIsReadUpToTheFirstOtherCharacter", kBlue, 1, "\"72x5\" Enter", 72, 0, 1},
    {"FractionsRoundToTheNearestCode", kBlue, 1, "\"65.7\" Enter", 66, 0, 1},
    {"KeysThatLeaveTheFieldDoNotCloseIt", kBlue, 1, "\"6\" Up F1 \"7\" Enter", 67, 0, 1},
    {"Code255IsTheLastCharacter", kBlue, 1, "\"255\" Enter", 255, 0, 1},
    {"UnsavedDrawingStaysUnsaved", kBlue + " Space", 1, "\"65\" Enter", 65, 0, 0},
    // No character has these codes: nothing is printed, one beep, and the
    // drawing stays cleared.
    {"CodeAbove255PrintsNothingAndBeeps", kBlue, 1, "\"300\" Enter", std::nullopt, 1, 1},
    {"Code256PrintsNothingAndBeeps", kBlue, 1, "\"256\" Enter", std::nullopt, 1, 1},
    {"NegativeCodePrintsNothingAndBeeps", kBlue, 1, "\"-1\" Enter", std::nullopt, 1, 1},
    // Printed, the form feed would clear the whole viewport, grid and frames
    // included, with nothing to draw them again.
    {"FormFeedPrintsNothingAndBeeps", kBlue, 1, "\"12\" Enter", std::nullopt, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Utilities, CharacterEntry, testing::ValuesIn(kEntryCases),
                         [](const testing::TestParamInfo<EntryCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace pm::test
