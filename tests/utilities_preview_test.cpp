// F3 of the utilities menu: the image window shown by itself on display page
// 1, or refused while the drawing holds nothing unsaved.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Saves the whole drawing as "t.img" and lets "Save Complete" time out.
const std::string kSaveAll = " F10 F2 Esc \"a\" \"t\" Enter wait:1200 Esc ";
// Colour 2 on the first two cells of row 0, then a save whose crop box leaves
// out column 0.
const std::string kSavedWithoutColumn0 =
    "F2 Down Down Esc Space Right Space F10 F2 Right Esc \"a\" \"t\" Enter wait:1200 Esc ";

void PrintExpected(Page& page, int row, int column, std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = Cp437Glyphs()[static_cast<unsigned char>(text[i])];
    const int left = (column - 1 + static_cast<int>(i)) * kCellWidth, top = (row - 1) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        page.pixels[(top + y) * kPageWidth + left + x] = (glyph[y] & (0x80 >> x)) ? colour : 0;
      }
    }
  }
}

struct PreviewCase {
  const char* name;
  std::string drawing;              // keys that leave an unsaved drawing
  std::string endKey;               // the key that ends the preview
  std::vector<std::uint8_t> image;  // the 40 x 30 image window, row by row
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> ImageOf(int background, std::vector<std::pair<int, int>> pixels, int colour) {
  std::vector<std::uint8_t> image(40 * 30, static_cast<std::uint8_t>(background));
  for (const auto& [x, y] : pixels) image[y * 40 + x] = static_cast<std::uint8_t>(colour);
  return image;
}

class UtilitiesPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(UtilitiesPreview, ShowsTheWholeImageWindowOnPage1AndLeavesPage0AsItWas) {
  const PreviewCase& c = GetParam();
  ScratchDirectory scratch(std::string("preview_") + c.name);
  const ScriptedRun run =
      RunScript(c.drawing + " F5 F3 wait:10 " + c.endKey + " wait:10 Esc", {.directory = scratch.Path()});

  Page expected{};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) expected.pixels[(200 + y) * kPageWidth + 200 + x] = c.image[y * 40 + x];
  }
  PrintExpected(expected, 23, 1, "Press any key to return", 7);
  EXPECT_TRUE(run.page1.pixels == expected.pixels);

  // The key that ended the preview was taken: the Esc after it left the menu
  // without a beep, and page 0 was shown again untouched.
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_TRUE(run.page0.pixels == RunScript(c.drawing + " F5 Esc", {.directory = scratch.Path()}).page0.pixels);
  EXPECT_TRUE(run.shown.pixels == run.page0.pixels);
  EXPECT_EQ(ImageWidth(run.result.state.imageBuffer), 40);
  EXPECT_EQ(ImageHeight(run.result.state.imageBuffer), 30);
  EXPECT_EQ(run.result.state.imageSaved, 0);
}

const PreviewCase kPreviewCases[] = {
    {"OneCellOnBlack", "F2 Down Down Esc Space", "Esc", ImageOf(0, {{0, 0}}, 2)},
    {"FarCornerCell", "F2 Down Down Down Esc Left Up Space", "F12", ImageOf(0, {{39, 29}}, 3)},
    // Black stays black and the background colour shows as itself.
    {"BackgroundColourIsShownAndBlackStaysBlack", "F3 Down Esc F2 Up Esc Right Space", "\"x\"",
     ImageOf(1, {{1, 0}}, 0)},
    // The crop box of the save left out column 0; the preview shows it all.
    {"CropLinesDoNotNarrowIt", kSavedWithoutColumn0 + "Right Space", "Esc", ImageOf(0, {{0, 0}, {1, 0}, {2, 0}}, 2)},
};

INSTANTIATE_TEST_SUITE_P(Utilities, UtilitiesPreview, testing::ValuesIn(kPreviewCases),
                         [](const testing::TestParamInfo<PreviewCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(UtilitiesPreview, CropOfTheSaveBeforeThePreviewWasNarrowed) {
  // The crop case above only shows something if the save really cropped.
  ScratchDirectory scratch("preview_crop_check");
  const ScriptedRun run = RunScript(kSavedWithoutColumn0, {.directory = scratch.Path()});
  EXPECT_EQ(run.result.state.cropLeft, 427);
  EXPECT_EQ(run.result.state.imageSaved, 1);
}

struct RefusalCase {
  const char* name;
  std::string before;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class UtilitiesPreviewRefused : public testing::TestWithParam<RefusalCase> {};

// The refusal beeps once and leaves both pages as they were: page 1 is never
// drawn on, and the message is gone once its second has passed.
TEST_P(UtilitiesPreviewRefused, WhileNothingIsUnsaved) {
  const RefusalCase& c = GetParam();
  ScratchDirectory scratch(std::string("refused_") + c.name);
  const ScriptedRun run = RunScript(c.before + " F5 F3 wait:1500 Esc", {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 1);
  EXPECT_EQ(run.result.state.imageSaved, 1);
  EXPECT_TRUE(run.page1.pixels == Page{}.pixels);
  EXPECT_TRUE(run.page0.pixels == RunScript(c.before + " F5 Esc", {.directory = scratch.Path()}).page0.pixels);
}

const RefusalCase kRefusalCases[] = {
    {"AtStartUp", ""},
    {"AfterAClear", "F2 Down Esc Space F5 F2 \"y\" Esc"},
    {"AfterASave", "F2 Down Esc Space" + kSaveAll},
};

INSTANTIATE_TEST_SUITE_P(Utilities, UtilitiesPreviewRefused, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace pm::test
