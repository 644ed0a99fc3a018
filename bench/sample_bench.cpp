// natterix sample's path without its process: 10,000 phrases of the
// shipped grammar made a block at a time, passed on as they are (Shift-JIS)
// or through the screen decoder (UTF-8), into /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/grammar_fixtures.h"
#include "grammar/random.h"
#include "tools/cli/phrase_block.h"
#include "tools/cli/shown_output.h"

namespace {

constexpr long PHRASES = 10000;

void sampleLoop(benchmark::State& state, bool utf8) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  Natterix& grammar = shippedGrammar();
  seedRandom(BENCH_SEED);
  for (auto _ : state) {
    std::FILE* out = utf8 ? openShownOutput(sink) : sink;
    writePhrases(grammar, PHRASES, out);
    if (out != sink) std::fclose(out);
    std::fflush(sink);
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * PHRASES);
}

void BM_SampleShipped(benchmark::State& state) { sampleLoop(state, false); }
BENCHMARK(BM_SampleShipped)->Unit(benchmark::kMillisecond);

void BM_SampleShippedUtf8(benchmark::State& state) { sampleLoop(state, true); }
BENCHMARK(BM_SampleShippedUtf8)->Unit(benchmark::kMillisecond);

}   // namespace
