// The help panel and the message line, which every screen writes into at
// fixed places: panel texts at column 63 of rows 2 and 4..14, each exactly 17
// characters (a few 16) so that one panel wholly replaces another; messages
// at row 23, column 1, blanked with 60 spaces.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/screen.h"

namespace pm {

constexpr int kPanelColumn = 63;
constexpr int kPanelTitleRow = 2;
constexpr int kPanelFirstLineRow = 4;
constexpr int kPanelLastLineRow = 14;
constexpr int kPanelTitleColour = 4;
constexpr int kPanelLineColour = 14;
// The colour ordinary text is written in: the menus leave it set when they
// are done, so the message line and the fields that follow use it.
constexpr int kMenuTextColour = 7;
constexpr int kMessageRow = 23;
constexpr int kMessageLineWidth = 60;

// Code page 437 arrows, as the panels show them.
constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

// A row of the panel's interior with nothing on it.
constexpr std::string_view kBlankPanelLine = "                 ";

// A panel: the title at row 2, then the texts of rows 4 to 14. An empty
// entry is written as 17 spaces, so it still blanks its row.
struct PanelText {
  std::string_view title;
  std::array<std::string_view, 11> lines;
};

// Writes every row of `panel` with Locate(row, 63) and PrintText(text, true),
// the title in colour 4 and the lines in colour 14, then sets the text colour
// to `finalColour` (7 for most panels; some leave 14).
void ShowPanel(Screen& screen, const PanelText& panel, int finalColour);

// A panel line that starts with a code page 437 arrow: the arrow, then the
// 16-character text, printed as one 17-character line.
std::string ArrowLine(char arrow, std::string_view text);

// Locate(row, column) then PrintText(text, endLine).
void PrintAt(Screen& screen, int row, int column, std::string_view text, bool endLine = true);

// Locate(23, 1) and PrintText(message, true).
void ShowMessage(Screen& screen, std::string_view message);
// 60 spaces at row 23, column 1.
void BlankMessageLine(Screen& screen);

// A screen's F1: shows `help` (leaving the text colour at `helpColour`),
// reads keys until Escape, dropping every other key without a sound, then
// calls `showPanelAgain` to put back the panel the help covered.
void ShowHelpUntilEscape(Machine& pc, const PanelText& help, int helpColour,
                         const std::function<void()>& showPanelAgain);

// Reads key strings with PollKey until one is "Y" or "N" in upper case;
// every other key is dropped without a sound. Returns 'Y' or 'N'.
char WaitForYesNo(Machine& pc);

}  // namespace pm
