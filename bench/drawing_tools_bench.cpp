// What the drawing tools cost beside the Spaces that would set the same
// cells one at a time.
//
// Every figure is a difference of two runs of the whole program that differ
// only in the key measured, so the start-up, the moves and the colour choices
// cancel out:
//   a Space fill  = (Space and Right over every cell - Right alone) / Spaces
//   a tool's key  = (passes with the key - the same passes without it) / passes
// Each pass chooses another colour first, so every Space and every tool
// changes each of its cells and the history keeps a step for it. The tools
// work on the whole tablet: the mark on the bottom-right cell and the
// crosshair on the top-left, where the paste's corner goes. The box outline and the ellipse are drawn over the
// drawing of the pass before; the paste puts a blank clipboard (copied from
// the blank tablet at the start) over a tablet that a filled box has just
// painted in the new colour, so it changes all 1,200 cells.
//
// BM_ToolAgainstSpaceFills reports, for each tool, its time, the cells it
// sets, the time Spaces would take to set as many, and the one as a percent
// of the other: under 100 means the tool is faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scripted_session.h"
#include "editor/drawing_steps.h"
#include "editor/shapes.h"
#include "platform/hosts/script_parser.h"

namespace {

constexpr int kColumns = 40, kRows = 30;
constexpr int kPasses = 150;

pm::Script Parsed(const std::string& text) {
  pm::ScriptParse parse = pm::ParseScript(text);
  if (!parse.ok) throw std::runtime_error(parse.error);
  return std::move(parse.script);
}

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Space and Right over every cell (or Right alone), pass after pass.
std::string SpaceFills(int passes, bool spaces) {
  std::string text;
  for (int pass = 0; pass < passes; ++pass) {
    text += "F2\nDown\nEsc\n";
    for (int row = 0; row < kRows; ++row) text += Repeated(spaces ? "Space\nRight\n" : "Right\n", kColumns) + "Down\n";
  }
  return text;
}

// The mark on (39, 29), the crosshair on (0, 0), the blank tablet copied;
// then each pass the next colour (1 to 15 in turn, never the blank
// clipboard's 0), `before` and, when `measured`, `key`.
std::string ToolPasses(const std::string& before, const std::string& key, bool measured) {
  // The moves to the far corner wrap round to (0, 0), where a paste covers
  // the whole tablet.
  std::string text = Repeated("Right\n", kColumns - 1) + Repeated("Down\n", kRows - 1) + "\"M\"\nRight\nDown\n\"C\"\n";
  int colour = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    const int next = pass % 15 + 1;
    text += "F2\n" + Repeated("Down\n", (next - colour + 16) % 16) + "Esc\n" + before + (measured ? key : "");
    colour = next;
  }
  return text;
}

struct Timed {
  double nanoseconds;
  bool complete;
  pm::Drawing drawing;  // as the run left it
};
Timed RunTimed(const pm::Script& script) {
  pm::ScriptedSession session(script);
  const auto start = std::chrono::steady_clock::now();
  const pm::SessionReport report = session.Run();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::nano>(end - start).count(),
          report.result.exit == pm::ProgramExit::ScriptEnd && report.eventsLeft == 0,
          pm::ReadDrawing(session.editor())};
}

// The pixels in which two drawings differ: a tool's last key left exactly
// its cells different from the run without it.
std::size_t Differing(const pm::Drawing& a, const pm::Drawing& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return count;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Tool {
  const char* name;
  std::string before;
  std::string key;
  std::size_t cells;
};

// The runs of one iteration go in turn, so a change of the machine's load
// meets them alike; the figures are the medians over the iterations.
void BM_ToolAgainstSpaceFills(benchmark::State& state) {
  constexpr int kFillPasses = 8;
  const pm::Script spaces = Parsed(SpaceFills(kFillPasses, true));
  const pm::Script moves = Parsed(SpaceFills(kFillPasses, false));
  const pm::CellBox tablet{{0, 0}, {kColumns - 1, kRows - 1}};
  const Tool tools[] = {
      {"box", "", "\"R\"\n", pm::BoxOutlineCells(tablet).size()},
      {"ellipse", "", "\"E\"\n", pm::EllipseCells(tablet).size()},
      {"paste", "\"B\"\n", "\"P\"\n", static_cast<std::size_t>(kColumns * kRows)},
  };
  std::vector<pm::Script> with, without;
  for (const Tool& tool : tools) {
    with.push_back(Parsed(ToolPasses(tool.before, tool.key, true)));
    without.push_back(Parsed(ToolPasses(tool.before, tool.key, false)));
  }
  std::vector<double> spaceFill;
  std::vector<std::vector<double>> toolTimes(std::size(tools));
  for (auto _ : state) {
    const Timed a = RunTimed(spaces), b = RunTimed(moves);
    if (!a.complete || !b.complete) state.SkipWithError("a run stopped early");
    spaceFill.push_back((a.nanoseconds - b.nanoseconds) / (kFillPasses * kColumns * kRows));
    for (std::size_t i = 0; i < std::size(tools); ++i) {
      const Timed c = RunTimed(with[i]), d = RunTimed(without[i]);
      if (!c.complete || !d.complete) state.SkipWithError("a run stopped early");
      if (Differing(c.drawing, d.drawing) != tools[i].cells) state.SkipWithError("a tool set other cells");
      toolTimes[i].push_back((c.nanoseconds - d.nanoseconds) / kPasses);
    }
  }
  const double perSpace = Median(spaceFill);
  state.counters["space_fill_ns"] = perSpace;
  for (std::size_t i = 0; i < std::size(tools); ++i) {
    const std::string name = tools[i].name;
    const double tool = Median(toolTimes[i]), asSpaces = perSpace * static_cast<double>(tools[i].cells);
    state.counters[name + "_ns"] = tool;
    state.counters[name + "_cells"] = static_cast<double>(tools[i].cells);
    state.counters[name + "_as_spaces_ns"] = asSpaces;
    state.counters[name + "_percent_of_spaces"] = 100 * tool / asSpaces;
  }
}
BENCHMARK(BM_ToolAgainstSpaceFills)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
