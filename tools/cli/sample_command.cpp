// natterix sample: phrases exactly as the program's generator makes them,
// with --trace each followed by the steps that made it.
#include <cstdio>

#include "grammar/markers.h"
#include "grammar/random.h"
#include "tools/analysis/derivation.h"
#include "tools/cli/commands.h"
#include "tools/cli/out_of_memory.h"
#include "tools/cli/phrase_block.h"
#include "tools/cli/shown_output.h"

int runSample(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  seedRandom(seedFor(options));
  long count = options.count < 0 ? SAMPLE_PHRASES : options.count;
  // In UTF-8, the phrases pass through one conversion as one text: each
  // ends with its line end, so that is how each alone shows too.
  std::FILE* out = options.utf8 ? openShownOutput() : stdout;
  if (out == nullptr) outOfMemory();   // its one way to fail
  // A write error (a full disk, a closed pipe) ends the sample early; main
  // reports it.
  if (options.trace) {
    for (long i = 0; i < count && !std::ferror(out) && !std::ferror(stdout); ++i) {
      Derivation made = derive(*loaded, START_SYMBOL);
      std::string text = made.phrase + "\n" + traceLines(made);
      std::fwrite(text.data(), 1, text.size(), out);
    }
  } else {
    writePhrases(loaded->grammar(), count, out);
  }
  if (out != stdout) std::fclose(out);
  return status;
}
