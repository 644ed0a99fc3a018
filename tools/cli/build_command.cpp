// natterix build: a grammar source to the Shift-JIS data file the program
// reads. A UTF-8 source is converted; a Shift-JIS file is written as it is.
#include <unistd.h>

#include <cstdio>

#include "tools/checks/report.h"
#include "tools/cli/commands.h"

int runBuild(const Options& options) {
  const std::string& path = options.files[0];
  int status = EXIT_CLEAN;
  std::optional<GrammarText> text = readGrammarText(path, options, status);
  if (!text) return status;
  std::vector<SourceFinding> problems = sourceFindings(*text, options.utf8, options.advice);
  if (!problems.empty()) {
    printReport(stderr, path, problems, {}, options.utf8);
    return EXIT_FINDINGS;
  }
  if (!options.output && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "natterix: not writing the Shift-JIS data file to the terminal, which would show it as "
                 "mojibake; give -o FILE (such as -o Natterix.dat), or -o - to write it there all the same\n");
    return EXIT_TROUBLE;
  }
  return writeCommandOutput(options, text->cp932);
}
