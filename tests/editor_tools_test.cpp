// The drawing tools through the whole program: the mark, the shapes from the
// mark to the crosshair (each checked against a reference drawn here, with
// the whole image window and tablet), the colour picker, copy, cut and paste,
// mirror drawing, the beeps without a mark or a clipboard, the letters beside
// the extended keys of the same byte, and the mark and the axis's sign
// leaving no trace.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/drawing_checks.h"
#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

struct Point {
  int column, row;
};

// The reference shapes, drawn here by their definitions rather than by the
// editor's algorithms.

// The line's cells: along the longer axis one cell per step, the other
// coordinate the ideal line's rounded to the nearest cell, a tie going to
// the cell nearer the end.
std::vector<Point> ReferenceLine(Point from, Point to) {
  const int dx = to.column - from.column, dy = to.row - from.row;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  std::vector<Point> cells;
  for (int k = 0; k <= steps; ++k) {
    const auto along = [&](int delta) {
      if (steps == 0) return 0;
      // round(k * |delta| / steps), halves up, with the sign of delta.
      const int rounded = (2 * k * std::abs(delta) + steps) / (2 * steps);
      return delta < 0 ? -rounded : rounded;
    };
    cells.push_back({from.column + along(dx), from.row + along(dy)});
  }
  return cells;
}

// The midpoint algorithm in real numbers: centre and radii from the box, a
// quarter walked from the top, one column at a time while the curve is
// flatter than a diagonal and one row at a time after, each choice by the
// side of the curve the point between the two candidates falls; the other
// three quarters mirrored.
std::vector<Point> ReferenceEllipse(Point first, Point last) {
  const double width = last.column - first.column + 1, height = last.row - first.row + 1;
  std::vector<Point> cells;
  const auto addCell = [&](double column, double row) {
    const Point cell{static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row))};
    for (const Point& c : cells) {
      if (c.column == cell.column && c.row == cell.row) return;
    }
    cells.push_back(cell);
  };
  if (width == 1 || height == 1) {
    for (int row = first.row; row <= last.row; ++row) {
      for (int column = first.column; column <= last.column; ++column) addCell(column, row);
    }
    return cells;
  }
  const double rx = (width - 1) / 2, ry = (height - 1) / 2;
  const double cx = first.column + rx, cy = first.row + ry;
  const auto inside = [&](double x, double y) { return (x * x) / (rx * rx) + (y * y) / (ry * ry) - 1; };
  const auto plot = [&](double x, double y) {
    addCell(cx - x, cy - y);
    addCell(cx + x, cy - y);
    addCell(cx - x, cy + y);
    addCell(cx + x, cy + y);
  };
  double x = std::fmod(rx, 1.0), y = ry;
  while (x <= rx && ry * ry * x < rx * rx * y) {
    plot(x, y);
    if (inside(x + 1, y - 0.5) > 0) y -= 1;
    x += 1;
  }
  while (y >= std::fmod(ry, 1.0) && x <= rx) {
    plot(x, y);
    if (inside(x + 0.5, y - 1) < 0) x += 1;
    y -= 1;
  }
  return cells;
}

std::vector<Point> BoxCells(Point first, Point last, bool outlineOnly) {
  std::vector<Point> cells;
  for (int row = first.row; row <= last.row; ++row) {
    for (int column = first.column; column <= last.column; ++column) {
      const bool edge = row == first.row || row == last.row || column == first.column || column == last.column;
      if (edge || !outlineOnly) cells.push_back({column, row});
    }
  }
  return cells;
}

// The small ellipses as a user expects them, drawn by hand, against the
// reference above.
TEST(ReferenceEllipse, MatchesBoxesDrawnByHand) {
  struct Case {
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {{".#.", "#.#", ".#."}},
      {{".##.", "#..#", "#..#", ".##."}},
      {{".###.", "#...#", "#...#", "#...#", ".###."}},
      {{"##", "##", "##", "##", "##"}},
      {{"########", "########"}},
      {{"#"}},
      {{"#####"}},
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(c.picture.front().size()), height = static_cast<int>(c.picture.size());
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::vector<std::string> drawn(height, std::string(width, '.'));
    for (const Point& cell : ReferenceEllipse({0, 0}, {width - 1, height - 1})) drawn[cell.row][cell.column] = '#';
    EXPECT_EQ(drawn, c.picture);
  }
}

// Keys that choose colour 5 on a drawing with a few cells, set the mark on
// `mark`, move to `cursor` and press `key`.
std::string ToolScript(Point mark, Point cursor, const std::string& key) {
  KeyScript keys;
  keys.PaintInOrder(kSampleDrawing).ChooseColour(5);
  keys.MoveTo(mark.column, mark.row).Type("M").MoveTo(cursor.column, cursor.row).Type(key);
  return keys.Text();
}

ExpectedDrawing WithCells(const std::vector<Point>& cells, int colour) {
  ExpectedDrawing d = ExpectedDrawing::Of(kSampleDrawing);
  for (const Point& cell : cells) d.Set(cell.column, cell.row, colour);
  return d;
}

struct ShapeCase {
  std::string name;
  std::string key;
  Point mark;
  Point cursor;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

std::vector<Point> ReferenceShape(const ShapeCase& c) {
  const Point first{std::min(c.mark.column, c.cursor.column), std::min(c.mark.row, c.cursor.row)};
  const Point last{std::max(c.mark.column, c.cursor.column), std::max(c.mark.row, c.cursor.row)};
  if (c.key == "L") return ReferenceLine(c.mark, c.cursor);
  if (c.key == "R") return BoxCells(first, last, true);
  if (c.key == "B") return BoxCells(first, last, false);
  return ReferenceEllipse(first, last);
}

// Every shape with the mark on each side of the crosshair, on the crosshair
// itself, and at the tablet's far corners.
std::vector<ShapeCase> ShapeCases() {
  const std::pair<const char*, const char*> shapes[] = {
      {"L", "Line"}, {"R", "Box"}, {"B", "FilledBox"}, {"E", "Ellipse"}};
  const Point cursor{20, 12};
  const std::pair<const char*, Point> marks[] = {{"MarkUpLeft", {14, 8}},
                                                 {"MarkUpRight", {27, 8}},
                                                 {"MarkDownLeft", {14, 17}},
                                                 {"MarkDownRight", {27, 17}},
                                                 {"MarkOnTheCrosshair", cursor},
                                                 {"MarkLeftInTheSameRow", {3, 12}},
                                                 {"MarkBelowInTheSameColumn", {20, 29}}};
  std::vector<ShapeCase> cases;
  for (const auto& [key, shape] : shapes) {
    for (const auto& [where, mark] : marks) cases.push_back({std::string(shape) + where, key, mark, cursor});
    cases.push_back({std::string(shape) + "WholeTablet", key, {0, 0}, {39, 29}});
    cases.push_back({std::string(shape) + "WholeTabletFromTheFarCorner", key, {39, 29}, {0, 0}});
    cases.push_back({std::string(shape) + "CornerToCorner", key, {39, 0}, {0, 29}});
  }
  // Lines in every octant, steep and shallow, with ties to break.
  const Point ends[] = {{25, 13}, {25, 11}, {15, 13}, {15, 11}, {21, 15}, {21, 9}, {19, 15}, {19, 9}, {22, 13}};
  for (const Point& end : ends) {
    cases.push_back({"LineTo" + std::to_string(end.column) + "x" + std::to_string(end.row), "L", cursor, end});
  }
  return cases;
}

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, DrawTheReferenceInTheCurrentColourAndKeepTheMark) {
  const ShapeCase& c = GetParam();
  for (const std::string& key : {c.key, std::string(1, static_cast<char>(std::tolower(c.key[0])))}) {
    SCOPED_TRACE(key);
    const ScriptedRun run = RunScript(ToolScript(c.mark, c.cursor, key));
    EXPECT_TRUE(Shows(run, WithCells(ReferenceShape(c), 5), ToolMarks::MarkOn(c.mark.column, c.mark.row)));
    EXPECT_EQ(run.result.beeps, 0);
    EXPECT_EQ(run.result.state.imageSaved, 0);
    EXPECT_EQ(run.result.state.currentColour, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(EachShapeAndCorner, Shapes, testing::ValuesIn(ShapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& each) { return each.param.name; });

class EllipseSizes : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EllipseSizes, MatchTheReference) {
  const auto [width, height] = GetParam();
  const Point first{6, 9}, last{6 + width - 1, 9 + height - 1};
  const ScriptedRun run = RunScript(ToolScript(first, last, "E"));
  EXPECT_TRUE(Shows(run, WithCells(ReferenceEllipse(first, last), 5), ToolMarks::MarkOn(first.column, first.row)));
}

INSTANTIATE_TEST_SUITE_P(OneToEightCells, EllipseSizes, testing::Combine(testing::Range(1, 9), testing::Range(1, 9)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& each) {
                           return std::to_string(std::get<0>(each.param)) + "x" +
                                  std::to_string(std::get<1>(each.param));
                         });

// Without a mark the shapes, copy and cut, and with an empty clipboard the
// pastes, beep once and change nothing; the drawing stays saved.
TEST(Tools, BeepWithoutAMarkOrAClipboard) {
  const ScriptedRun fresh = RunScript("F2 Down Esc Right Down");
  for (const char* key : {"L", "l", "R", "r", "B", "b", "E", "e", "C", "c", "X", "x", "P", "p", "T", "t"}) {
    SCOPED_TRACE(key);
    const ScriptedRun run = RunScript(std::string("F2 Down Esc Right Down \"") + key + "\"");
    EXPECT_EQ(run.result.beeps, 1);
    EXPECT_EQ(run.result.state.imageSaved, 1);
    EXPECT_TRUE(SamePage(run.shown, fresh.shown));
  }
  // A mark taken away again by M on its cell, or by Escape, is no mark.
  for (const char* away : {"\"M\" \"m\"", "\"m\" Esc"}) {
    SCOPED_TRACE(away);
    const ScriptedRun run = RunScript(std::string("F2 Down Esc Right Down ") + away + " Left \"B\"");
    EXPECT_EQ(run.result.beeps, std::string(away).ends_with("Esc") ? 2 : 1);
    EXPECT_EQ(run.result.state.imageSaved, 1);
  }
}

// The letters share their byte with extended keys: M 0x004D with Right
// 0x4D00, K with Left, P with Down, R with Ins, S with Del. Each extended key
// keeps its own meaning (Ins inserts a frame, Del removes it again and beeps
// on the only frame), and each letter does its tool.
TEST(Tools, LettersAndExtendedKeysOfTheSameByteStayApart) {
  const std::string start = "F2 Down Esc Right Down Space Right ";  // colour 1 at (1, 1), crosshair on (2, 1)
  const ExpectedDrawing drawn = ExpectedDrawing().Set(1, 1, 1);
  struct Case {
    const char* keys;
    int beeps;
    int cursorX;
    int cursorY;
    std::optional<std::pair<int, int>> mark;
  };
  const Case cases[] = {
      {"ext:77", 0, 31, 11, std::nullopt},
      {"\"M\"", 0, 21, 11, std::pair{2, 1}},
      {"ext:75", 0, 11, 11, std::nullopt},
      {"\"K\"", 0, 21, 11, std::nullopt},
      {"ext:80", 0, 21, 21, std::nullopt},
      {"\"P\"", 1, 21, 11, std::nullopt},
      {"Ins", 0, 21, 11, std::nullopt},
      {"\"R\"", 1, 21, 11, std::nullopt},
      {"Del", 1, 21, 11, std::nullopt},
      {"\"S\"", 0, 21, 11, std::nullopt},
      {"\"M\" Ins Del", 0, 21, 11, std::pair{2, 1}},
      {"\"M\" Del", 1, 21, 11, std::pair{2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScriptedRun run = RunScript(start + c.keys);
    EXPECT_EQ(run.result.beeps, c.beeps);
    EXPECT_EQ(run.result.state.cursorX, c.cursorX);
    EXPECT_EQ(run.result.state.cursorY, c.cursorY);
    const bool mirror = std::string(c.keys) == "\"S\"";
    EXPECT_TRUE(Shows(run, drawn, ToolMarks{c.mark, mirror ? std::optional<int>(200) : std::nullopt}));
  }
}

// K takes the colour of the crosshair's cell from the image window, shows it
// in the current-colour box and paints with it; it is no change of the
// drawing.
TEST(Tools, ColourPickerTakesTheCellsColour) {
  ScratchDirectory scratch("picker");
  // Colour 11 at (0, 0), then colour 12 current with the crosshair on (1, 0).
  const std::string painted = ChooseColourScript(11) + "Space Right " + ChooseColourScript(12, 11);
  const ScriptedRun picked =
      RunScript(painted + "F10 F2 Esc \"A\" \"PIC\" Enter Esc Left \"k\"", {.directory = scratch.Path()});
  EXPECT_EQ(picked.result.state.currentColour, 11);
  EXPECT_EQ(picked.result.state.imageSaved, 1);
  EXPECT_EQ(picked.result.beeps, 0);
  EXPECT_TRUE(FilledWith(picked.shown, 426, 86, 465, 105, 11));
  const ScriptedRun painting = RunScript(painted + "Left \"K\" Down Space");
  EXPECT_TRUE(Shows(painting, ExpectedDrawing().Set(0, 0, 11).Set(0, 1, 11)));
  // An empty cell gives the background colour.
  const ScriptedRun empty = RunScript(painted + "\"K\"");
  EXPECT_EQ(empty.result.state.currentColour, 0);
  EXPECT_TRUE(FilledWith(empty.shown, 426, 86, 465, 105, 0));
}

// A 3 x 2 piece of colours 1, 2, 3 over 4, 0 (the background), 6, copied from
// (2, 2) (leaving the crosshair on (4, 3)) and pasted with its top-left
// corner on `at`.
struct PasteCase {
  const char* name;
  std::string before;  // keys after the copy, before the paste
  Point from;          // where they leave the crosshair
  Point at;
  bool transparent;
  std::vector<Cell> expectedAdded;  // beside the piece at (2, 2)
  std::optional<int> axisX;
  int beeps;  // the Escape after the copy, and those of `before`
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

const std::vector<Cell> kPiece = {{2, 2, 1}, {3, 2, 2}, {4, 2, 3}, {2, 3, 4}, {4, 3, 6}};

std::string CopyThePiece() {
  KeyScript keys;
  keys.PaintInOrder(kPiece).MoveTo(2, 2).Type("M").MoveTo(4, 3).Type("C").Key("Esc");
  return keys.Text();
}

std::vector<Cell> PieceAt(Point at) {
  std::vector<Cell> cells;
  for (const Cell& cell : kPiece) cells.push_back({cell.column - 2 + at.column, cell.row - 2 + at.row, cell.colour});
  cells.push_back({1 + at.column, 1 + at.row, 0});
  return cells;
}

std::vector<Cell> Only(std::vector<Cell> cells, Point limit) {
  std::erase_if(cells, [&](const Cell& c) { return c.column > limit.column || c.row > limit.row; });
  return cells;
}

// A filled box of colour 9 from (4, 3) to (14, 13), and the piece pasted
// at (12, 12) over it: transparent, its background cell lets the box show
// through.
const std::string kNineBox =
    ChooseColourScript(9, 6) + "\"M\" " + Repeat("Right", 10) + Repeat("Down", 10) + "\"B\" Esc";
std::vector<Cell> PieceOverNineBox(bool transparent) {
  std::vector<Cell> cells;
  for (int row = 3; row <= 13; ++row) {
    for (int column = 4; column <= 14; ++column) cells.push_back({column, row, 9});
  }
  for (const Cell& cell : PieceAt({12, 12})) {
    if (!transparent || cell.colour != 0) cells.push_back(cell);
  }
  return cells;
}

const PasteCase kPasteCases[] = {
    {"Inside", "", {4, 3}, {20, 10}, false, PieceAt({20, 10}), std::nullopt, 1},
    {"TopLeftCorner", "", {4, 3}, {0, 0}, false, PieceAt({0, 0}), std::nullopt, 1},
    {"ClippedAtTheRightEdge", "", {4, 3}, {38, 10}, false, Only(PieceAt({38, 10}), {39, 29}), std::nullopt, 1},
    {"ClippedAtTheBottomEdge", "", {4, 3}, {20, 29}, false, Only(PieceAt({20, 29}), {39, 29}), std::nullopt, 1},
    {"ClippedAtTheBottomRightCorner", "", {4, 3}, {39, 29}, false, {{39, 29, 1}}, std::nullopt, 1},
    {"TransparentOverColour", kNineBox, {14, 13}, {12, 12}, true, PieceOverNineBox(true), std::nullopt, 2},
    {"OpaqueOverColour", kNineBox, {14, 13}, {12, 12}, false, PieceOverNineBox(false), std::nullopt, 2},
    // Mirrored about the centre line: the piece at 30..32 and its mirror
    // image at 9..7.
    {"MirroredAboutTheCentre",
     "\"S\"",
     {4, 3},
     {30, 20},
     false,
     [] {
       std::vector<Cell> cells = PieceAt({30, 20});
       for (const Cell& cell : PieceAt({30, 20})) cells.push_back({39 - cell.column, cell.row, cell.colour});
       return cells;
     }(),
     200,
     1},
    // About the mark's column 5: the mirror image of columns 9..11 would be
    // 1..-1, and only columns 1 and 0 of it are on the tablet.
    {"MirrorClippedAtTheLeftEdge",
     "Right \"M\" \"S\" \"M\"",
     {5, 3},
     {9, 20},
     false,
     [] {
       std::vector<Cell> cells = PieceAt({9, 20});
       for (const Cell& cell : PieceAt({9, 20})) {
         if (10 - cell.column >= 0) cells.push_back({10 - cell.column, cell.row, cell.colour});
       }
       return cells;
     }(),
     55,
     1},
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, PutsTheClipboardDownAtTheCrosshair) {
  const PasteCase& c = GetParam();
  const std::string script =
      CopyThePiece() + c.before + " " +
      Repeat(c.at.column > c.from.column ? "Right" : "Left", std::abs(c.at.column - c.from.column)) +
      Repeat(c.at.row > c.from.row ? "Down" : "Up", std::abs(c.at.row - c.from.row)) +
      (c.transparent ? "\"T\"" : "\"P\"");
  const ScriptedRun run = RunScript(script);
  std::vector<Cell> expected = kPiece;
  expected.insert(expected.end(), c.expectedAdded.begin(), c.expectedAdded.end());
  EXPECT_TRUE(Shows(run, ExpectedDrawing::Of(expected), ToolMarks{std::nullopt, c.axisX}));
  EXPECT_EQ(run.result.beeps, c.beeps);
  EXPECT_EQ(run.result.state.imageSaved, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryEdge, Paste, testing::ValuesIn(kPasteCases),
                         [](const testing::TestParamInfo<PasteCase>& each) { return std::string(each.param.name); });

// Cut and paste moves a piece; the clipboard outlives a Clear and a load, so
// the piece goes into the next drawing too.
TEST(Tools, TheClipboardOutlivesAClearAndALoad) {
  ScratchDirectory scratch("clipboard_load");
  WriteImageFile(scratch.File("PIC.IMG"), 2, 1, {7, 8});
  const ScriptOptions options{.directory = scratch.Path()};
  KeyScript cut;
  cut.PaintInOrder(kPiece).MoveTo(2, 2).Type("M").MoveTo(4, 3).Type("x").Key("Esc").MoveTo(10, 5).Type("p");
  std::vector<Cell> moved = PieceAt({10, 5});
  const ScriptedRun run = RunScript(cut.Text(), options);
  EXPECT_TRUE(Shows(run, ExpectedDrawing::Of(moved)));

  const ScriptedRun cleared = RunScript(cut.Text() + "F5 F2 \"y\" Esc Down \"p\"", options);
  EXPECT_TRUE(Shows(cleared, ExpectedDrawing::Of(Only(PieceAt({10, 6}), {39, 29}))));

  const ScriptedRun loaded = RunScript(cut.Text() + "F10 F3 \"y\" Enter Esc Esc Down Down \"P\"", options);
  std::vector<Cell> afterLoad = PieceAt({10, 7});
  afterLoad.push_back({0, 0, 7});
  afterLoad.push_back({1, 0, 8});
  EXPECT_TRUE(Shows(loaded, ExpectedDrawing::Of(afterLoad)));
}

// Mirror drawing on an axis between two columns (the centre line) and
// through a column (the mark's): Space, a shape and the mouse's painting set
// the mirror images; a cell on the axis is its own; a mirror image off the
// tablet is left out.
TEST(Tools, MirrorDrawingAboutEitherAxis) {
  struct Case {
    const char* name;
    std::string keys;  // from the start, colour 3 chosen
    std::vector<Cell> expected;
    std::optional<std::pair<int, int>> mark;
    int axisX;
  };
  const Case cases[] = {
      {"SpaceAboutTheCentre", "\"S\" Right Right Down Space", {{2, 1, 3}, {37, 1, 3}}, std::nullopt, 200},
      {"LineAboutTheCentre", "\"s\" \"M\" " + Repeat("Right", 4) + "Down Down \"L\"",
       [] {
         std::vector<Cell> cells;
         for (const Point& p : ReferenceLine({0, 0}, {4, 2})) {
           cells.push_back({p.column, p.row, 3}), cells.push_back({39 - p.column, p.row, 3});
         }
         return cells;
       }(),
       std::pair{0, 0}, 200},
      // Through column 10: the box 10..13 and its mirror image 10..7.
      {"BoxThroughTheMarksColumn",
       Repeat("Right", 10) + Repeat("Down", 6) + "\"M\" \"S\" Right Right Right Down Down \"R\"",
       [] {
         std::vector<Cell> cells;
         for (int column = 7; column <= 13; ++column) cells.push_back({column, 6, 3}), cells.push_back({column, 8, 3});
         for (int column : {7, 10, 13}) cells.push_back({column, 7, 3});
         return cells;
       }(),
       std::pair{10, 6}, 105},
      // On the axis, and far enough right that the mirror image is off the
      // tablet: one cell each.
      {"SpaceOnTheAxisAndPastTheEdge",
       Repeat("Right", 10) + "\"M\" \"S\" \"M\" Space " + Repeat("Right", 15) + "Space",
       {{10, 0, 3}, {25, 0, 3}},
       std::nullopt,
       105},
      {"MouseThroughTheMarksColumn",
       Repeat("Right", 10) + "\"M\" \"S\" F4 move:35,55 lclick F4 ",
       {{3, 5, 3}, {17, 5, 3}},
       std::pair{10, 0},
       105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptedRun run = RunScript(ChooseColourScript(3) + c.keys);
    EXPECT_TRUE(Shows(run, ExpectedDrawing::Of(c.expected), ToolMarks{c.mark, c.axisX}));
    EXPECT_EQ(run.result.beeps, 0);
  }
}

// The axis's sign stays up in the mouse mode, where painting is mirrored
// too, and goes while the screens it hands over to are up.
TEST(Tools, TheAxisSignShowsInTheMouseMode) {
  struct Case {
    const char* keys;
    bool shown;
  };
  const Case cases[] = {{"\"S\" F4", true}, {"\"S\" F4 F10", false}, {"\"S\" F4 F10 Esc", true}, {"F4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScriptedRun run = RunScript(c.keys);
    EXPECT_TRUE(FilledWith(run.shown, 196, 0, 204, 0, c.shown ? kGridColour ^ kAxisSignXor : kGridColour));
    EXPECT_TRUE(FilledWith(run.shown, 0, 0, 195, 0, kGridColour));
    EXPECT_TRUE(FilledWith(run.shown, 205, 0, 400, 0, kGridColour));
  }
}

// With the mark and the axis's sign on, the screens that read or repaint
// the tablet (the background repaint, the crop lines, a Clear, the mouse
// mode, undo) and the tools themselves work as without them; once the mark
// is taken away and mirror drawing is off, the page is the same pixel for
// pixel as that of a run that never had them.
TEST(Tools, TheMarkAndTheAxisSignLeaveNoTrace) {
  ScratchDirectory scratch("no_trace");
  const ScriptOptions options{.directory = scratch.Path()};
  const std::string drawing = KeyScript().PaintInOrder(kSampleDrawing).Text();
  struct Case {
    const char* name;
    std::string on;      // the mark and the sign put on
    std::string middle;  // what happens meanwhile, the same in both runs
    std::string off;     // and taken away again
    int beeps;           // beeps of the on and off keys
  };
  const std::string save = "F10 F2 Esc \"A\" \"PIC\" Enter Esc ";
  const Case cases[] = {
      {"MarkOffByMOnIt", "Left Left Left \"M\" Right Right Right ", "Up Up Up Down Down Down ",
       "Left Left Left \"m\" Right Right Right ", 0},
      {"MarkOffByEscape", "\"M\" ", "Left Left ", "Esc ", 1},
      {"MarkAndSignOverTheBackgroundRepaint", "Up \"M\" Down \"S\" ", "F3 Down Down Down Esc ", "Esc \"s\" ", 1},
      {"SignThroughTheCropLinesAndASave", "\"S\" ", save, "\"S\" ", 0},
      {"MarkOnTheCrosshairThroughAClear", "\"M\" \"S\" ", "F5 F2 \"y\" Esc ", "\"M\" \"S\" ", 0},
      {"SignThroughTheMouseMode", "\"S\" ", "F4 F3 move:440,200 rclick F10 F2 Esc \"D\" Esc F4 ", "\"S\" ", 0},
      {"MarkOverUndoAndRedo", "Up Up \"M\" Down Down ", "Space chr:26 chr:26 chr:25 ", "Up Up \"M\" Down Down ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptedRun without = RunScript(drawing + c.middle, options);
    const ScriptedRun with = RunScript(drawing + c.on + c.middle + c.off, options);
    EXPECT_TRUE(SamePage(with.shown, without.shown));
    EXPECT_EQ(with.result.beeps, without.result.beeps + c.beeps);
    EXPECT_EQ(with.result.state.backgroundColour, without.result.state.backgroundColour);
  }
}

// The mouse mode keeps its own keys: the tools' letters do nothing there,
// without a sound.
TEST(Tools, TheMouseModeIgnoresTheToolKeys) {
  const std::string start = ChooseColourScript(4) + "\"M\" Right Right Down Down F4 ";
  const ScriptedRun run = RunScript(start + "\"L\" \"R\" \"B\" \"E\" \"K\" \"C\" \"X\" \"P\" \"T\" \"S\" \"M\" F4");
  const ScriptedRun plain = RunScript(start + "F4");
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_TRUE(SamePage(run.shown, plain.shown));
  EXPECT_TRUE(Shows(run, ExpectedDrawing(), ToolMarks::MarkOn(0, 0)));
}

}  // namespace
}  // namespace pm::test
