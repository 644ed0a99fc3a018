// The one way every command reads a grammar file and reports what stops
// it, and the seed of a command.
#include <cstdio>

#include "grammar/random.h"
#include "tools/checks/grammar_check.h"
#include "tools/checks/report.h"
#include "tools/cli/commands.h"
#include "tools/files/source_file.h"

bool readCommandFile(const std::string& path, std::string& content) {
  std::string problem;
  if (readSourceFile(path, content, problem)) return true;
  std::fprintf(stderr, "natterix: cannot read %s: %s\n", path.c_str(), problem.c_str());
  return false;
}

std::optional<GrammarText> readGrammarText(const std::string& path, const Options& options, int& status) {
  std::string content;
  if (!readCommandFile(path, content)) {
    status = EXIT_TROUBLE;
    return std::nullopt;
  }
  // Success sets status too, so a caller that fails at a later step has to set its own status
  // before it returns.
  status = EXIT_CLEAN;
  return toCp932(std::move(content), options.encoding);
}

// Goes in three stages, each ending the run with its own report: reading (EXIT_TROUBLE), the
// problems of the source's encoding, then loading (both EXIT_FINDINGS). On success status stays
// EXIT_CLEAN from readGrammarText.
std::unique_ptr<LoadedGrammar> loadGrammarFile(const std::string& path, const Options& options, int& status) {
  std::optional<GrammarText> text = readGrammarText(path, options, status);
  if (!text) return nullptr;
  // Must come before the move into LoadedGrammar, as it reads the text.
  std::vector<SourceFinding> problems = sourceFindings(*text, options.utf8, options.advice);
  if (!problems.empty()) {
    printReport(stderr, path, problems, {}, options.utf8);
    status = EXIT_FINDINGS;
    return nullptr;
  }
  auto loaded = std::make_unique<LoadedGrammar>(std::move(*text));
  if (!loaded->loadSucceeded()) {
    // loadSucceeded gives only a yes or no; checkGrammar is run on the failed grammar to find what
    // to tell the user.
    printReport(stderr, path, {}, checkGrammar(*loaded), options.utf8);
    status = EXIT_FINDINGS;
    return nullptr;
  }
  return loaded;
}

std::uint32_t seedFor(const Options& options) {
  // The flag decides and not the value, so --seed 0 is a seed like any other.
  if (options.haveSeed) return options.seed;
  std::uint32_t seed = clockSeed();
  std::fprintf(stderr, "natterix: seed %u\n", static_cast<unsigned>(seed));
  return seed;
}
