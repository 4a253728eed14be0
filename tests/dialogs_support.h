// Helpers for the dialogs' scripted-run tests: the panel and the message
// line read back from a page, comparing drawings, scripts that paint cells,
// and image files written straight to disk.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "files/formats/image_array.h"
#include "files/formats/memory_image_file.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "platform/screen.h"
#include "support/page_text.h"
#include "support/scripted_run.h"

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

// A scripted run of the whole program that also keeps what the message line
// said at each Pause: the messages that stay for a second ("Save Complete",
// a failed file operation's message) are gone again before the next key is
// read, so no screenshot can show them.
struct PausedRun {
  ScriptedRun run;
  // The message line at the start of each Pause, read in the text colour of
  // that moment, trailing spaces removed.
  std::vector<std::string> messages;
};

inline PausedRun RunScriptRecordingPauses(const std::string& text) {
  PausedRun paused;
  ScriptParse parse = ParseScript(text);
  if (!parse.ok) {
    ADD_FAILURE() << "bad script: " << parse.error;
    return paused;
  }
  ScriptedHost host(std::move(parse.script));
  // The PC's display pages are large; they live on the heap.
  auto program = std::make_unique<ProgramRun>(host, MachineOptions{});
  host.WatchKeyboard(program->machine.keyboard());
  host.OnWaitStart([&paused](const HostPort& pc) {
    const Screen& screen = pc.Display();
    std::string line = ReadCells(screen.ShownPage(), 23, 1, 60, screen.TextColour());
    line.erase(line.find_last_not_of(' ') + 1);
    paused.messages.push_back(line);
  });
  paused.run.result = program->Run();
  paused.run.shown = program->machine.screen().LastShownGraphicsPage();
  paused.run.page0 = program->machine.screen().PageAt(0);
  paused.run.page1 = program->machine.screen().PageAt(1);
  return paused;
}

// Where two pages' drawings differ (the tablet with its grid, x 0..400 and
// y 0..300, and the image window's interior); empty when they are the same.
inline std::string DrawingDifference(const Page& expected, const Page& actual) {
  int differing = 0;
  std::ostringstream first;
  const auto compare = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (expected.At(x, y) == actual.At(x, y)) continue;
        if (differing++ == 0) {
          first << "pixel (" << x << "," << y << ") is " << int{actual.At(x, y)} << ", expected "
                << int{expected.At(x, y)};
        }
      }
    }
  };
  compare(0, 0, 400, 300);
  compare(426, 21, 465, 50);
  if (differing == 0) return "";
  return first.str() + " (" + std::to_string(differing) + " pixels differ)";
}

// The colour a tablet cell shows, read at its top-left interior pixel, which
// the crosshair never covers.
inline int TabletCell(const Page& page, int column, int row) { return page.At(10 * column + 1, 10 * row + 1); }

inline int ImageWindowPixel(const Page& page, int column, int row) { return page.At(426 + column, 21 + row); }

// `key` `times` times, each followed by a space, for scripts.
inline std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

struct PaintedCell {
  int column;
  int row;
  int colour;
};

// A drawing that reaches every corner of the tablet, in several colours.
inline const std::vector<PaintedCell> kSampleDrawing = {{0, 0, 4},   {5, 3, 15}, {39, 0, 9},
                                                        {20, 15, 8}, {0, 29, 2}, {39, 29, 14}};

// The Save/Exit menu's panel, row 2 and rows 4 to 14, as PanelRows reads it.
inline const std::vector<std::string> kSaveExitPanel = {"      HELP       ", "<F1> Help        ", "<F2> Save Image  ",
                                                        "<F3> Load Image  ", "<F4> Exit / Quit ", "                 ",
                                                        "                 ", "                 ", "                 ",
                                                        "                 ", "                 ", "<ESC> Return     "};

// Keys that paint the cells in order, starting from the editor as it starts
// (crosshair on cell (0, 0), current colour 0): F2 and Down steps through the
// colours, arrows to the cell, Space.
inline std::string PaintScript(const std::vector<PaintedCell>& cells) {
  std::string script;
  int column = 0, row = 0, colour = 0;
  for (const PaintedCell& cell : cells) {
    if (cell.colour != colour) {
      script += " F2";
      for (int i = 0; i < (cell.colour - colour + 16) % 16; ++i) script += " Down";
      script += " Esc";
      colour = cell.colour;
    }
    for (; column < cell.column; ++column) script += " Right";
    for (; column > cell.column; --column) script += " Left";
    for (; row < cell.row; ++row) script += " Down";
    for (; row > cell.row; --row) script += " Up";
    script += " Space";
  }
  return script + " ";
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An image file as a save of a width x height capture would write it (the
// image followed by as many zero bytes). `pixels` row by row.
inline void WriteImageFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  ImageArray buffer = NewImageBuffer();
  const ImageArray image = PackImage(width, height, pixels);
  std::copy(image.begin(), image.end(), buffer.begin());
  if (const FileResult failed = SaveMemoryImage(path, buffer, 2 * ImageArrayBytes(width, height))) {
    ADD_FAILURE() << "could not write " << path << ": " << failed->message;
  }
}

// A memory-image file from its parts, for files no save would write.
inline std::string MemoryImageBytes(int length, const std::vector<std::uint8_t>& data) {
  std::string bytes{'\xFD', '\x3C', '\x1F', '\0', '\0'};
  bytes.push_back(static_cast<char>(length & 0xFF));
  bytes.push_back(static_cast<char>(length >> 8));
  bytes.append(data.begin(), data.end());
  return bytes;
}

}  // namespace pm::test
