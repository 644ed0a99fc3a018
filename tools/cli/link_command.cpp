// natterix link and unlink: a grammar file carried by a link to the web
// page, in the link's fragment, which never reaches a server; and the file
// given back from such a link, byte for byte.
#include <cstdio>

#include "tools/cli/commands.h"
#include "tools/link/grammar_link.h"

int runLink(const Options& options) {
  const std::string& path = options.files[0];
  std::string content, problem;
  if (!readCommandFile(path, content)) return EXIT_TROUBLE;
  std::optional<std::uint32_t> seed;
  if (options.haveSeed) seed = options.seed;
  std::optional<std::string> link = grammarLink(*options.base, content, seed, problem);
  if (!link) {
    std::fprintf(stderr,
                 "natterix: %s: %s; send the page itself instead (velmoran-page.html, the one-file page, with the "
                 "grammar built in)\n",
                 path.c_str(), problem.c_str());
    return EXIT_TROUBLE;
  }
  std::printf("%s\n", link->c_str());
  return EXIT_CLEAN;
}

int runUnlink(const Options& options) {
  std::string problem;
  std::optional<LinkedGrammar> linked = grammarOfLink(options.files[0], problem);
  if (!linked) {
    std::fprintf(stderr, "natterix: the link does not open: %s\n", problem.c_str());
    return EXIT_TROUBLE;
  }
  return writeCommandOutput(options, linked->source);
}
