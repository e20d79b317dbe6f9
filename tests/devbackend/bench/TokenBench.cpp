// What a request's bearer token costs: checked in full (signature, decoding, claims), and
// remembered from an earlier request of the same caller.
#include <benchmark/benchmark.h>

#include <string>

#include "auth/Tokens.h"

namespace {

using namespace DevBackend;

const std::string Secret = "a benchmark secret of at least thirty-two characters";

void BM_TokenCheckedInFull(benchmark::State& state) {
  // Each round a token issued at another second: none of them has been seen before.
  TokenService tokens(Secret, 1'000'000);
  int64_t now = 1'000'000;
  for (auto _ : state) {
    state.PauseTiming();
    std::string token = tokens.Issue("0123456789abcdef01234567", ++now);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tokens.Verify(token, now));
  }
}
BENCHMARK(BM_TokenCheckedInFull);

void BM_TokenRemembered(benchmark::State& state) {
  TokenService tokens(Secret, 1'000'000);
  std::string token = tokens.Issue("0123456789abcdef01234567", 1'000'000);
  tokens.Verify(token, 1'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(tokens.Verify(token, 1'000'001));
}
BENCHMARK(BM_TokenRemembered);

}  // namespace

BENCHMARK_MAIN();
