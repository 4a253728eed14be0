#include "mouse/mouse_colour_choice.h"

#include <cstdint>
#include <optional>

#include "editor/panels.h"
#include "editor/work_area.h"
#include "mouse/input_poll.h"
#include "mouse/mouse_calls.h"

namespace pm {

namespace {

constexpr PanelText kColourChoicePanel{
    "      HELP       ",
    {"Move cursor to   ", "color choice and ", "press right mouse", "button to select ", "color.           "}};

// A slower pointer than on the tablet makes the small swatches easy to hit.
constexpr std::int16_t kChoiceMickeysX = 24, kChoiceMickeysY = 30;
// The hot spot stays inside the swatch block's grid lines.
constexpr std::int16_t kChoiceMinX = 436, kChoiceMaxX = 454;
constexpr std::int16_t kChoiceMinY = 146, kChoiceMaxY = 224;

// The block's two columns meet at x = 445; the grid line belongs to the left
// column. Each swatch band is 10 pixels, the grid line below it included.
constexpr int kLeftColumnFirstX = 435, kLeftColumnLastX = 445, kRightColumnLastX = 454;
constexpr int kBandTop = 146, kBandHeight = 10, kBandsPerColumn = 8;

std::optional<int> SwatchColourAt(int x, int y) {
  int column = 0;
  if (x >= kLeftColumnFirstX && x <= kLeftColumnLastX) {
    column = 0;
  } else if (x > kLeftColumnLastX && x <= kRightColumnLastX) {
    column = 1;
  } else {
    return std::nullopt;
  }
  if (y < kBandTop || y >= kBandTop + kBandsPerColumn * kBandHeight) return std::nullopt;
  return kBandsPerColumn * column + (y - kBandTop) / kBandHeight;
}

}  // namespace

void ChooseColourWithMouse(Editor& editor) {
  Machine& pc = editor.pc;
  ShowPanel(pc.screen(), kColourChoicePanel, kMenuTextColour);
  CallMouse(pc, mouse_function::kShowCursor);
  CallMouse(pc, mouse_function::kMickeyRatio, 0, kChoiceMickeysX, kChoiceMickeysY);
  CallMouse(pc, mouse_function::kHorizontalRange, 0, kChoiceMinX, kChoiceMaxX);
  CallMouse(pc, mouse_function::kVerticalRange, 0, kChoiceMinY, kChoiceMaxY);

  int shown = editor.state.currentColour;
  std::int16_t charCode = 0, scanCode = 0, leftPresses = 0, rightPresses = 0;
  // Two right presses in one poll do not end the choice; only a single one.
  while (rightPresses != 1) {
    PollInput(pc, 1, charCode, scanCode, leftPresses, rightPresses);
    const MouseRegisters position = CallMouse(pc, mouse_function::kPositionAndButtons);
    if (const auto colour = SwatchColourAt(position.cx, position.dx)) {
      editor.state.currentColour = *colour;
    }
    if (editor.state.currentColour != shown) {
      pc.screen().FillBox(kColourBoxLeft, kColourBoxTop, kColourBoxRight, kColourBoxBottom, editor.state.currentColour);
    }
    shown = editor.state.currentColour;
  }
  HideMouse(pc);
}

}  // namespace pm
