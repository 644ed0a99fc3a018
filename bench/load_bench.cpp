// The loader: reading pieces, the whole load of grammars from 10 rules to
// the 10 MB of 4096 rules x 64 alternatives, and the lookup by name.
#include <benchmark/benchmark.h>

#include <string>

#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "platform/text_reader.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/synthetic_grammar.h"

namespace {

void setGrammarCounters(benchmark::State& state, const std::string& text, long alternatives) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["alternatives/s"] =
      benchmark::Counter(static_cast<double>(alternatives), benchmark::Counter::kIsIterationInvariantRate);
}

// Text mode alone: the pieces of the file, with no store behind them.
void BM_ReadPieces(benchmark::State& state) {
  std::string text = syntheticGrammar(MAX_RULES, 64);
  char line[LINE_SIZE];
  for (auto _ : state) {
    TextReader source(text.data(), text.size());
    std::size_t pieces = 0;
    while (source.readPiece(line, sizeof line) > 0) ++pieces;
    benchmark::DoNotOptimize(pieces);
  }
  setGrammarCounters(state, text, static_cast<long>(MAX_RULES) * 64);
}
BENCHMARK(BM_ReadPieces)->Unit(benchmark::kMillisecond);

// A whole load from memory, and the release of the store after it, as a
// run of the program does them.
void BM_Load(benchmark::State& state) {
  int rules = static_cast<int>(state.range(0));
  int alternatives = static_cast<int>(state.range(1));
  std::string text = syntheticGrammar(rules, alternatives);
  for (auto _ : state) {
    GrammarPtr grammar = loadGrammar(text);
    benchmark::DoNotOptimize(grammar->ruleCount);
  }
  setGrammarCounters(state, text, static_cast<long>(rules) * alternatives);
}
BENCHMARK(BM_Load)
    ->ArgNames({"rules", "alts"})
    ->Args({10, 64})
    ->Args({100, 64})
    ->Args({1000, 64})
    ->Args({MAX_RULES, 64})
    ->Args({1, MAX_ITEMS})
    ->Args({MAX_RULES, 1})
    ->Unit(benchmark::kMillisecond);

// Lookups in a full grammar: names of the first and last rules, and one
// that no rule has.
void BM_Find(benchmark::State& state) {
  static GrammarPtr grammar = loadGrammar(syntheticGrammar(MAX_RULES, 1));
  const char* names[] = {grammar->rules[0]->getName(), grammar->rules[MAX_RULES - 1]->getName(), "no such rule"};
  const char* name = names[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(grammar->find(name));
}
BENCHMARK(BM_Find)->ArgName("first_last_missing")->DenseRange(0, 2);

}   // namespace
