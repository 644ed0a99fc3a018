// natterix check: every finding of every file.
#include <algorithm>

#include "commands.h"
#include "grammar_check.h"
#include "report.h"
#include "source_file.h"

namespace {

int checkFile(const std::string& path, const Options& options) {
  std::string content, problem;
  if (!readSourceFile(path, content, problem)) {
    std::fprintf(stderr, "natterix: cannot read %s: %s\n", path.c_str(), problem.c_str());
    return EXIT_TROUBLE;
  }
  auto loaded = std::make_unique<LoadedGrammar>(std::move(content));
  std::vector<Finding> findings = checkGrammar(*loaded);
  printFindings(stdout, path, findings, options.utf8);
  if (hasErrors(findings) || (options.strict && !findings.empty())) return EXIT_FINDINGS;
  return EXIT_CLEAN;
}

}  // namespace

int runCheck(const Options& options) {
  int status = EXIT_CLEAN;
  for (const std::string& path : options.files) status = std::max(status, checkFile(path, options));
  return status;
}
