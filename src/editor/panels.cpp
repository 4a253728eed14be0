/*
 * Panels and messages alike go through PrintAt, which places the text and prints it in whatever
 * colour is set. That colour outlasts the call, so ShowPanel sets it before the title, before the
 * lines and again at the end for the text that follows. The two waits poll key strings and drop
 * those that do not match.
 */
#include "editor/panels.h"

#include <cctype>
#include <string>

namespace pm {

namespace {

constexpr int kPanelLineWidth = 17;

// A row left empty in a PanelText still has to be written, as 17 spaces, so
// that nothing of the previous panel stays behind.
void PrintPanelRow(Screen& screen, int row, std::string_view text) {
  if (text.empty()) {
    PrintAt(screen, row, kPanelColumn, std::string(kPanelLineWidth, ' '));
  } else {
    PrintAt(screen, row, kPanelColumn, text);
  }
}

}  // namespace

// PanelText holds only views, so the caller must keep the returned string in a variable until the
// panel has been shown.
std::string ArrowLine(char arrow, std::string_view text) { return arrow + std::string(text); }

void PrintAt(Screen& screen, int row, int column, std::string_view text, bool endLine) {
  screen.Locate(row, column);
  screen.PrintText(text, endLine);
}

void ShowPanel(Screen& screen, const PanelText& panel, int finalColour) {
  screen.SetTextColour(kPanelTitleColour);
  PrintPanelRow(screen, kPanelTitleRow, panel.title);
  screen.SetTextColour(kPanelLineColour);
  for (int i = 0; i < static_cast<int>(panel.lines.size()); ++i) {
    PrintPanelRow(screen, kPanelFirstLineRow + i, panel.lines[i]);
  }
  screen.SetTextColour(finalColour);
}

void ShowMessage(Screen& screen, std::string_view message) { PrintAt(screen, kMessageRow, 1, message); }

void BlankMessageLine(Screen& screen) { PrintAt(screen, kMessageRow, 1, std::string(kMessageLineWidth, ' ')); }

void ShowHelpUntilEscape(Machine& pc, const PanelText& help, int helpColour,
                         const std::function<void()>& showPanelAgain) {
  ShowPanel(pc.screen(), help, helpColour);
  const std::string escape(1, static_cast<char>(character::kEscape));
  while (pc.PollKey() != escape) {
  }
  showPanelAgain();
}

char WaitForYesNo(Machine& pc) {
  for (;;) {
    const std::string key = pc.PollKey();
    // An empty string has no key[0] to test, and a longer one is not a single letter.
    if (key.size() != 1) {
      continue;
    }
    // toupper is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast first.
    const char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (answer == 'Y' || answer == 'N') {
      return answer;
    }
  }
}

}  // namespace pm
