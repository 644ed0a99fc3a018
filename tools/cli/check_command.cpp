// natterix check: every finding of every file.
#include <algorithm>
#include <iterator>

#include "tools/checks/grammar_check.h"
#include "tools/checks/report.h"
#include "tools/cli/commands.h"

namespace {

// Whether check --only leaves findings of kind out.
bool leftOut(const Options& options, FindingKind kind) {
  // An empty list means no filter at all, so nothing is left out then.
  return !options.only.empty() && std::find(options.only.begin(), options.only.end(), kind) == options.only.end();
}

int checkFile(const std::string& path, const Options& options) {
  int status = EXIT_CLEAN;
  std::optional<GrammarText> text = readGrammarText(path, options, status);
  if (!text) return status;
  // Taken before the text is moved into the loaded grammar below, since *text must not be read
  // after that.
  std::vector<SourceFinding> source = sourceFindings(*text, options.utf8, options.advice);
  auto loaded = std::make_unique<LoadedGrammar>(std::move(*text));
  // A source that cannot be converted is not what the program would load.
  if (options.loads) return source.empty() && loaded->loadSucceeded() ? EXIT_CLEAN : EXIT_FINDINGS;
  std::vector<Finding> findings = checkGrammar(*loaded);
  std::erase_if(source, [&](const SourceFinding& f) { return leftOut(options, kindOf(f.problem)); });
  std::erase_if(findings, [&](const Finding& f) { return leftOut(options, f.kind); });
  printReport(stdout, path, source, findings, options.utf8);
  // With --only, a warning that survives the filter fails as an error would. Otherwise any source
  // finding fails, while the grammar's own warnings fail only under --strict.
  if (!options.only.empty()) return source.empty() && findings.empty() ? EXIT_CLEAN : EXIT_FINDINGS;
  if (!source.empty() || hasErrors(findings) || (options.strict && !findings.empty())) return EXIT_FINDINGS;
  return EXIT_CLEAN;
}

}   // namespace

int runCheck(const Options& options) {
  int status = EXIT_CLEAN;
  // The statuses rise with gravity (0 clean, 1 findings, 2 trouble), so the largest is the worst:
  // files that end in 1, 2 and 0 give 2. A bad file does not stop the ones after it.
  for (const std::string& path : options.files) status = std::max(status, checkFile(path, options));
  return status;
}
