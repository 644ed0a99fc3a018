// natterix check: every finding of every file.
#include <algorithm>

#include "tools/checks/grammar_check.h"
#include "tools/checks/report.h"
#include "tools/cli/commands.h"

namespace {

int checkFile(const std::string& path, const Options& options) {
  int status = EXIT_CLEAN;
  std::optional<GrammarText> text = readGrammarText(path, options, status);
  if (!text) return status;
  std::vector<SourceFinding> source = sourceFindings(*text, options.utf8, EncodingAdvice::WithOption);
  auto loaded = std::make_unique<LoadedGrammar>(std::move(*text));
  std::vector<Finding> findings = checkGrammar(*loaded);
  printReport(stdout, path, source, findings, options.utf8);
  if (!source.empty() || hasErrors(findings) || (options.strict && !findings.empty())) return EXIT_FINDINGS;
  return EXIT_CLEAN;
}

}   // namespace

int runCheck(const Options& options) {
  int status = EXIT_CLEAN;
  for (const std::string& path : options.files) status = std::max(status, checkFile(path, options));
  return status;
}
