#include "editor/title_area.h"

#include "editor/panels.h"
#include "editor/sprites.h"

namespace pm {

namespace {

constexpr int kCreditColour = 4;
constexpr int kCreditColumn = 64;
// At most 17 characters each, so that they end by column 80.
constexpr std::string_view kFirstCredit = "EGA sprite editor";
constexpr std::string_view kSecondCredit = "for BASIC GET/PUT";
// The digits are sprites set into the text: the first in the blank of
// column 72, the second in column 74, right after the point.
constexpr int kVersionDigitY = 310;
constexpr int kFirstDigitX = 570;
constexpr int kSecondDigitX = 584;

}  // namespace

void DrawTitleArea(Editor& editor) {
  Screen& screen = editor.pc.screen();
  // The area is still black, so XOR shows each letter as drawn.
  for (std::size_t slot = 0; slot < kLogoSlots.size(); ++slot) {
    screen.PutImage(kLogoSlots[slot].x, kLogoSlots[slot].y, editor.sprites.logoSprites[slot], PutAction::Xor);
  }
  screen.SetTextColour(kCreditColour);
  PrintAt(screen, 21, kCreditColumn, kFirstCredit, false);
  PrintAt(screen, 22, kCreditColumn, kSecondCredit, false);
  PrintAt(screen, 23, kCreditColumn, "Version  .", true);
  screen.PutImage(kFirstDigitX, kVersionDigitY, editor.sprites.versionDigitSprites[0], PutAction::Xor);
  screen.PutImage(kSecondDigitX, kVersionDigitY, editor.sprites.versionDigitSprites[1], PutAction::Xor);
  screen.SetTextColour(kMenuTextColour);
}

}  // namespace pm
