// Loading a grammar file for a command, and the seed of a command.
#include <cstdio>
#include <ctime>

#include "commands.h"
#include "grammar_check.h"
#include "report.h"
#include "source_file.h"

// Sets status on every path, so a caller can return it as it stands when the result is null.
std::unique_ptr<LoadedGrammar> loadGrammarFile(const std::string& path, bool utf8, int& status) {
  std::string content, problem;
  if (!readSourceFile(path, content, problem)) {
    std::fprintf(stderr, "natterix: cannot read %s: %s\n", path.c_str(), problem.c_str());
    status = EXIT_TROUBLE;
    return nullptr;
  }
  auto loaded = std::make_unique<LoadedGrammar>(std::move(content));
  // The grammar is kept after a failed load so that checkGrammar can look for the reason to print.
  if (!loaded->loaded()) {
    printFindings(stderr, path, checkGrammar(*loaded), utf8);
    status = EXIT_FINDINGS;
    return nullptr;
  }
  status = EXIT_CLEAN;
  return loaded;
}

std::uint32_t seedFor(const Options& options) {
  if (options.haveSeed) return options.seed;
  // The mask keeps the seed from 0 to 65535: a clock of 65541 gives 5. Runs started within the
  // same second get the same seed.
  auto seed = static_cast<std::uint32_t>(std::time(nullptr)) & 0xFFFFu;
  std::fprintf(stderr, "natterix: seed %u\n", static_cast<unsigned>(seed));
  return seed;
}
