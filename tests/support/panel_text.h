// Test support: the help panel and the message line read back from a page,
// and the panels the tests compare them with.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/page_text.h"

namespace pm::test {

// The help panel's interior as shown: the title of row 2 in colour 4 and
// rows 4 to 14 in colour 14, 17 characters each from column 63. A cell in
// another colour reads as '\0'.
inline std::vector<std::string> PanelRows(const Page& page) {
  std::vector<std::string> rows{ReadCells(page, 2, 63, 17, 4)};
  for (int row = 4; row <= 14; ++row) rows.push_back(ReadCells(page, row, 63, 17, 14));
  return rows;
}

// The 60 columns of the message line, read in `colour`.
inline std::string MessageLine(const Page& page, int colour = 7) { return ReadCells(page, 23, 1, 60, colour); }

// The message line as `screen` shows it now, read in its text colour of the
// moment, trailing spaces removed: what a message says while it stays.
inline std::string MessageShown(const Screen& screen) {
  std::string line = ReadCells(screen.ShownPage(), 23, 1, 60, screen.TextColour());
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The Save/Exit menu's panel, row 2 and rows 4 to 14, as PanelRows reads it.
inline const std::vector<std::string> kSaveExitPanel = {"      HELP       ", "<F1> Help        ", "<F2> Save Image  ",
                                                        "<F3> Load Image  ", "<F4> Exit / Quit ", "                 ",
                                                        "                 ", "                 ", "                 ",
                                                        "                 ", "                 ", "<ESC> Return     "};

}  // namespace pm::test
