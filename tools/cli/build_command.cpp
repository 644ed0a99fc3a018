// natterix build: a grammar source to the Shift-JIS data file the program
// reads. A UTF-8 source is converted; a Shift-JIS file is written as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fd_io.h"
#include "tools/cli/commands.h"
#include "tools/cli/report.h"

namespace {

constexpr mode_t FILE_MODE = 0666;   // less the umask, as any new file

// Writes bytes to a temporary file beside out and renames it to out, so
// that out is never left half written. False (and errno set) on failure,
// with no file left behind.
bool replaceFile(const std::string& out, const std::string& bytes) {
  std::string temp = out + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, FILE_MODE & ~mask) == 0 && writeAll(fd, bytes.data(), bytes.size());
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(temp.c_str(), out.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = saved;
  }
  return ok;
}

}  // namespace

int runBuild(const Options& options) {
  const std::string& path = options.files[0];
  int status = EXIT_CLEAN;
  std::optional<GrammarText> text = readGrammarText(path, options, status);
  if (!text) return status;
  std::vector<SourceFinding> problems = sourceFindings(*text, options.utf8, EncodingAdvice::WithOption);
  if (!problems.empty()) {
    printReport(stderr, path, problems, {}, options.utf8);
    return EXIT_FINDINGS;
  }
  if (!options.output || *options.output == "-") {
    // main reports a failed write to standard output.
    std::fwrite(text->cp932.data(), 1, text->cp932.size(), stdout);
    return EXIT_CLEAN;
  }
  if (!replaceFile(*options.output, text->cp932)) {
    std::fprintf(stderr, "natterix: cannot write %s: %s\n", options.output->c_str(), std::strerror(errno));
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
