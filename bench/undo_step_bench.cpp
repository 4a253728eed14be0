// What a step of the undo history costs beside the key that makes it.
//
// BM_StepShareOfSpaceFill runs the whole program on three scripts of one
// kind: Space and Right over every cell of the tablet, pass after pass, each
// pass after F2 and Escape. As "steps" each pass first chooses the next
// colour (one more key, a Down in the chooser, per 2,433), so every Space
// changes its cell and the history keeps a step for it (and, holding 1,000,
// drops the oldest). As "same colour" the colour stays 0 on the empty
// tablet, so every Space does the same filling and mirroring but changes
// nothing and keeps no step. As "moves only" the Spaces are left out. So,
// per Space:
//   a Space fill         = (same colour - moves only) / spaces
//   what its step adds   = (steps - same colour) / spaces
// The one read of the cell's old colour that the history needs happens in
// both "steps" and "same colour", so it is in neither figure; it is one
// GetPixel. BM_RecordOneCellStep is the step alone, on a full history.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/scripted_session.h"
#include "editor/drawing_history.h"
#include "platform/hosts/script_parser.h"

namespace {

constexpr int kColumns = 40, kRows = 30;

enum class Fills { SameColour = 0, Steps = 1, MovesOnly = 2 };

// `passes` passes over the tablet; `spaces` is set to the Spaces in it.
pm::Script SpaceFills(int passes, Fills fills, long& spaces) {
  std::string text;
  spaces = 0;
  for (int pass = 0; pass < passes; ++pass) {
    text += fills == Fills::Steps ? "F2\nDown\nEsc\n" : "F2\nEsc\n";
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        text += fills == Fills::MovesOnly ? "Right\n" : "Space\nRight\n";
      text += "Down\n";
    }
    if (fills != Fills::MovesOnly) spaces += kColumns * kRows;
  }
  pm::ScriptParse parse = pm::ParseScript(text);
  if (!parse.ok) throw std::runtime_error(parse.error);
  return std::move(parse.script);
}

// One run of the whole program on `script`: its time in nanoseconds, and
// the steps the history kept.
struct Timed {
  double nanoseconds;
  std::size_t stepsKept;
  bool complete;
};
Timed RunTimed(const pm::Script& script) {
  pm::ScriptedSession session(script);
  const auto start = std::chrono::steady_clock::now();
  const pm::SessionReport report = session.Run();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::nano>(end - start).count(), session.editor().history.UndoCount(),
          report.result.exit == pm::ProgramExit::ScriptEnd && report.eventsLeft == 0};
}

// The three scripts run in turn in every iteration, so a change of the
// machine's load meets all three alike; the figures are the medians of the
// iterations' own figures, which one disturbed run does not move.
void BM_StepShareOfSpaceFill(benchmark::State& state) {
  long spaces = 0, noSpaces = 0;
  const pm::Script sameColour = SpaceFills(80, Fills::SameColour, spaces);
  const pm::Script steps = SpaceFills(80, Fills::Steps, spaces);
  const pm::Script movesOnly = SpaceFills(80, Fills::MovesOnly, noSpaces);
  std::vector<double> spaceFills, stepCosts;
  for (auto _ : state) {
    const Timed a = RunTimed(sameColour), b = RunTimed(steps), c = RunTimed(movesOnly);
    // The figure is only what it claims while every Space made a step, or
    // none did.
    if (!a.complete || !b.complete || !c.complete) state.SkipWithError("a run stopped early");
    if (a.stepsKept != 0 || b.stepsKept != pm::DrawingHistory::kStepsKept) state.SkipWithError("wrong steps kept");
    spaceFills.push_back((a.nanoseconds - c.nanoseconds) / static_cast<double>(spaces));
    stepCosts.push_back((b.nanoseconds - a.nanoseconds) / static_cast<double>(spaces));
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  const double spaceFill = median(spaceFills), step = median(stepCosts);
  state.counters["space_fill_ns"] = spaceFill;
  state.counters["step_ns"] = step;
  state.counters["step_percent_of_space_fill"] = 100 * step / spaceFill;
}
BENCHMARK(BM_StepShareOfSpaceFill)->Unit(benchmark::kMillisecond)->MinTime(2);

// One cell's step into a history that already holds its 1,000 steps, so
// each one also drops the oldest, as in a long session.
void BM_RecordOneCellStep(benchmark::State& state) {
  pm::DrawingHistory history;
  int pixel = 0, colour = 0;
  for (std::size_t i = 0; i < pm::DrawingHistory::kStepsKept; ++i) {
    history.Record(pixel, colour, colour + 1);
    pixel = (pixel + 1) % (kColumns * kRows);
  }
  for (auto _ : state) {
    history.Record(pixel, colour, colour + 1);
    pixel = (pixel + 1) % (kColumns * kRows);
    colour = (colour + 1) % 15;
    benchmark::DoNotOptimize(history);
  }
  if (history.UndoCount() != pm::DrawingHistory::kStepsKept) state.SkipWithError("the history did not stay full");
}
BENCHMARK(BM_RecordOneCellStep);

}  // namespace
