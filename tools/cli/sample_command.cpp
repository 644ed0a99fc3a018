// natterix sample: phrases exactly as the program's generator makes them,
// with --trace each followed by the steps that made it.
#include <cstdio>

#include "cp932/screen_decoder.h"
#include "grammar/markers.h"
#include "grammar/random.h"
#include "tools/analysis/derivation.h"
#include "tools/cli/commands.h"

int runSample(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  seedRandom(seedFor(options));
  long count = options.count < 0 ? SAMPLE_PHRASES : options.count;
  // A write error (a full disk, a closed pipe) ends the sample early; main
  // reports it.
  for (long i = 0; i < count && !std::ferror(stdout); ++i) {
    std::string text;
    if (options.trace) {
      Derivation made = derive(*loaded, START_SYMBOL);
      text = made.phrase + "\n" + traceLines(made);
    } else {
      char phrase[LINE_SIZE];
      loaded->grammar().compose(phrase);
      text = std::string(phrase) + "\n";
    }
    if (options.utf8) text = screenUtf8(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return status;
}
