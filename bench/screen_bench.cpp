// The four screen printers on the shipped grammar, writing to /dev/null
// through a buffer of the program's output block, as it writes to a pipe.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/screen.h"
#include "app/the_grammar.h"
#include "bench/grammar_fixtures.h"
#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/io_limits.h"

namespace {

// /dev/null with the program's pipe buffering, and the shipped grammar as
// theGrammar, for one benchmark.
class ScreenSink {
 public:
  ScreenSink() : out_(std::fopen("/dev/null", "w")) {
    std::setvbuf(out_, buffer_, _IOFBF, sizeof buffer_);
    theGrammar = &shippedGrammar();
    seedRandom(BENCH_SEED);
  }
  ~ScreenSink() {
    std::fclose(out_);
    theGrammar = nullptr;
  }
  ScreenSink(const ScreenSink&) = delete;
  ScreenSink& operator=(const ScreenSink&) = delete;
  std::FILE* out() const { return out_; }

 private:
  std::FILE* out_;
  char buffer_[OUTPUT_BLOCK_SIZE];
};

void BM_IndexLine(benchmark::State& state) {
  ScreenSink sink;
  for (auto _ : state) showIndexLine(sink.out());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexLine);

void BM_MessageHeader(benchmark::State& state) {
  ScreenSink sink;
  char name[LINE_SIZE];
  char title[LINE_SIZE];
  theGrammar->compose(name);
  theGrammar->compose(title);
  bool titled = state.range(0) != 0;
  for (auto _ : state) showMessageHeader(sink.out(), name, title, titled);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageHeader)->ArgName("titled")->DenseRange(0, 1);

void BM_BodySlot(benchmark::State& state) {
  ScreenSink sink;
  char phrase[LINE_SIZE];
  for (auto _ : state) showBodySlot(sink.out(), phrase);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BodySlot);

void BM_ChatLine(benchmark::State& state) {
  ScreenSink sink;
  for (auto _ : state) showChatLine(sink.out());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatLine);

}   // namespace
