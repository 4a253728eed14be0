// Keys per second through the whole program: a long script of crosshair
// moves and cell sets replayed by the scripted run in this process, the
// editor's start-up included in every run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/scripted_session.h"
#include "platform/hosts/script_parser.h"

namespace {

// Arrows and the digit keys that move like them, each followed now and then
// by Space, wandering over the whole tablet (its moves wrap around).
pm::Script MovesAndCellSets(int keys) {
  static const char* const kMoves[] = {"Right", "Left", "Down", "Up", "chr:54", "chr:52", "chr:50", "chr:56"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < keys; ++i) {
    text += (random() % 3 == 0) ? "Space" : kMoves[random() % 8];
    text += '\n';
  }
  pm::ScriptParse parse = pm::ParseScript(text);
  if (!parse.ok) throw std::runtime_error(parse.error);
  return std::move(parse.script);
}

void BM_ScriptedRunKeys(benchmark::State& state) {
  const pm::Script script = MovesAndCellSets(static_cast<int>(state.range(0)));
  std::int64_t keys = 0;
  for (auto _ : state) {
    pm::ScriptedSession session(script);
    const pm::SessionReport report = session.Run();
    if (report.result.exit != pm::ProgramExit::ScriptEnd || report.eventsLeft != 0)
      state.SkipWithError("the run stopped early");
    benchmark::DoNotOptimize(report.result.state.cursorX);
    keys += static_cast<std::int64_t>(script.events.size());
  }
  state.SetItemsProcessed(keys);
  state.counters["keys_per_second"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedRunKeys)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
