// The screen decoder beside glibc's iconv on the program's own screen (the
// shipped grammar, a batch after every line), the same bytes in the same
// pieces as the viewer reads them: the decoder with its policy, iconv
// stepping over each byte it refuses, as `iconv -c` does.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bench/grammar_fixtures.h"
#include "cp932/screen_decoder.h"
#include "platform/io_limits.h"
#include "tests/support/forum_screen.h"

namespace {

// About 16 MB of screen, more than any cache holds.
constexpr std::size_t SCREEN_LINES = 10000;

const std::string& programScreen() {
  static const std::string screen = [] {
    ScopedTheGrammar grammar(shippedGrammar());
    return forumScreen(std::string(SCREEN_LINES, '\n') + ".\n", BENCH_SEED);
  }();
  return screen;
}

void BM_ScreenDecoder(benchmark::State& state) {
  const std::string& screen = programScreen();
  std::vector<char> shown(ScreenDecoder::room(COPY_BLOCK_SIZE));
  for (auto _ : state) {
    ScreenDecoder decoder;
    std::size_t written = 0;
    for (std::size_t at = 0; at < screen.size(); at += COPY_BLOCK_SIZE) {
      std::size_t piece = std::min(COPY_BLOCK_SIZE, screen.size() - at);
      written += decoder.feed(screen.data() + at, piece, shown.data());
      benchmark::DoNotOptimize(shown.data());
    }
    written += decoder.finish(shown.data());
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_ScreenDecoder)->Unit(benchmark::kMillisecond);

void BM_Iconv(benchmark::State& state) {
  const std::string& screen = programScreen();
  std::vector<char> shown(ScreenDecoder::room(COPY_BLOCK_SIZE));
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv knows no CP932");
    return;
  }
  std::string piece;
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    for (std::size_t at = 0; at < screen.size(); at += COPY_BLOCK_SIZE) {
      // A character astride two pieces is kept for the next, as the
      // decoder keeps it.
      piece.append(screen, at, COPY_BLOCK_SIZE);
      char* in = piece.data();
      std::size_t left = piece.size();
      while (left > 0) {
        char* out = shown.data();
        std::size_t room = shown.size();
        if (iconv(cd, &in, &left, &out, &room) != static_cast<std::size_t>(-1)) break;
        if (errno == EINVAL && at + COPY_BLOCK_SIZE < screen.size()) break;   // the rest comes next
        if (errno != E2BIG) {                                                   // refused: over it
          ++in;
          --left;
        }
        benchmark::DoNotOptimize(shown.data());
      }
      piece.erase(0, piece.size() - left);
    }
    piece.clear();
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_Iconv)->Unit(benchmark::kMillisecond);

}   // namespace
