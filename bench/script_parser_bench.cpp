// The two passes over a scripted run's file: the check that refuses a bad
// script before anything runs, and the reading the run does as it goes, each
// over a million keys (the moves and cell sets of a long script) held in
// memory, so only the parser is timed.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/hosts/script_parser.h"

namespace {

constexpr int kKeys = 1'000'000;

const std::string& LongScript() {
  static const std::string text = [] {
    static const char* const kKeyNames[] = {"Right", "Left", "Up", "Down", "Space"};
    std::mt19937 random(1);
    std::string script;
    for (int i = 0; i < kKeys; ++i) {
      script += kKeyNames[random() % 5];
      script += ' ';
    }
    return script;
  }();
  return text;
}

void Report(benchmark::State& state, std::int64_t events) {
  state.SetItemsProcessed(events);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(LongScript().size()));
}

void BM_CheckPass(benchmark::State& state) {
  for (auto _ : state) {
    pm::ScriptReader reader(LongScript());
    if (!reader.CheckToEnd()) state.SkipWithError("the script was refused");
  }
  Report(state, static_cast<std::int64_t>(state.iterations()) * kKeys);
}
BENCHMARK(BM_CheckPass)->Unit(benchmark::kMillisecond);

void BM_ReadingPass(benchmark::State& state) {
  std::int64_t events = 0;
  for (auto _ : state) {
    pm::ScriptReader reader(LongScript());
    pm::ScriptEvent event;
    std::string shotFile;
    while (reader.Next(event, shotFile)) ++events;
    benchmark::DoNotOptimize(event);
    if (!reader.Error().empty()) state.SkipWithError("the script was refused");
  }
  Report(state, events);
}
BENCHMARK(BM_ReadingPass)->Unit(benchmark::kMillisecond);

}  // namespace
