// The backend's work on one room record: the chain and signature check, and the verdict with
// the replay of the match by the match rules. A record of a whole match from a contest run
// (the room server's record folder of `scripts/demo` or `tests/e2e/contest.sh normal` with
// LUDO_E2E_KEEP=1) is named by LUDO_BENCH_RECORD.
//
//     LUDO_BENCH_RECORD=demo-out/records/....jsonl build/release/tests/devbackend/verdict_bench
#include "domain/Evidence.h"
#include "domain/MatchReplay.h"
#include "roomprotocol/record/RecordFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string RecordText() {
  const char* file = std::getenv("LUDO_BENCH_RECORD");
  if (!file) return {};
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& Text() {
  static const std::string text = RecordText();
  return text;
}

bool Ready(benchmark::State& state) {
  if (!Text().empty()) return true;
  state.SkipWithError("name a match record in LUDO_BENCH_RECORD");
  return false;
}

void CheckChainAndSignature(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(Ludo::Record::CheckRecord(Text()));
  state.counters["entries"] = static_cast<double>(Ludo::Record::CheckRecord(Text()).entries.size());
}

void ReplayTheMatch(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto evidence = DevBackend::Evidence::Gather({Ludo::Record::CheckRecord(Text())});
  const auto replay = DevBackend::MatchRules();
  std::string why;
  for (auto _ : state) {
    auto outcome = replay(evidence);
    why = outcome.why;
    benchmark::DoNotOptimize(outcome);
  }
  state.SetLabel(why);
}

// What the backend does when a record decides a contest: check, gather, decide (replay included).
void WholeVerdict(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto check = Ludo::Record::CheckRecord(Text());
  std::array<std::string, 2> players;
  for (const auto& e : check.entries)
    if (e.kind == Ludo::Record::EntryKind::Join) players[e.actor == 1 ? 0 : 1] = e.text;
  const auto replay = DevBackend::MatchRules();
  for (auto _ : state) {
    auto evidence = DevBackend::Evidence::Gather({Ludo::Record::CheckRecord(Text())});
    benchmark::DoNotOptimize(DevBackend::Evidence::Decide(players, {}, evidence, replay));
  }
}

}  // namespace

BENCHMARK(CheckChainAndSignature)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayTheMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeVerdict)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
