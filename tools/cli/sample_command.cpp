// natterix sample: phrases exactly as the program's generator makes them.
#include <cstdio>

#include "tools/cli/commands.h"
#include "cp932/screen_decoder.h"
#include "grammar/random.h"

int runSample(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  seedRandom(seedFor(options));
  long count = options.count < 0 ? SAMPLE_PHRASES : options.count;
  // A write error (a full disk, a closed pipe) ends the sample early; main
  // reports it.
  for (long i = 0; i < count && !std::ferror(stdout); ++i) {
    char phrase[LINE_SIZE];
    loaded->grammar().compose(phrase);
    std::string line = options.utf8 ? screenUtf8(phrase) : std::string(phrase);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return status;
}
