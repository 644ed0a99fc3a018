// Phrase generation: Natterix::compose on the shipped grammar, on the
// 10 MB generated one, and on recursive grammars that run into the bounds.
#include <benchmark/benchmark.h>

#include "bench/grammar_fixtures.h"
#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "strutil/su.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/synthetic_grammar.h"

namespace {

void composeLoop(benchmark::State& state, Natterix& grammar) {
  char phrase[LINE_SIZE];
  long bytes = 0;
  seedRandom(BENCH_SEED);
  for (auto _ : state) {
    grammar.compose(phrase);
    bytes += su_len(phrase);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes/phrase"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_ComposeShipped(benchmark::State& state) { composeLoop(state, shippedGrammar()); }
BENCHMARK(BM_ComposeShipped);

void BM_ComposeSynthetic(benchmark::State& state) {
  static GrammarPtr grammar = loadGrammar(syntheticGrammar(MAX_RULES, 64));
  composeLoop(state, *grammar);
}
BENCHMARK(BM_ComposeSynthetic);

// Every phrase nests MAX_NESTING levels deep.
void BM_ComposeDeep(benchmark::State& state) {
  static GrammarPtr grammar = loadGrammar(deepGrammar());
  composeLoop(state, *grammar);
}
BENCHMARK(BM_ComposeDeep);

// Most phrases stop at MAX_EXPANSIONS calls.
void BM_ComposeBushy(benchmark::State& state) {
  static GrammarPtr grammar = loadGrammar(bushyGrammar());
  composeLoop(state, *grammar);
}
BENCHMARK(BM_ComposeBushy);

}   // namespace
