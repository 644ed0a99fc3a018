// natterix init: a small commented starter grammar, in UTF-8, to begin
// from. It never overwrites a file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fd_io.h"
#include "tools/cli/commands.h"
#include "tools/cli/starter_grammar.inc"

int runInit(const Options& options) {
  const std::string& path = options.files[0];
  constexpr std::size_t size = sizeof STARTER_GRAMMAR - 1;
  if (path == "-") {
    // main reports a failed write to standard output.
    std::fwrite(STARTER_GRAMMAR, 1, size, stdout);
    return EXIT_CLEAN;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "natterix: cannot write %s: %s\n", path.c_str(),
                 errno == EEXIST ? "it exists already (init never overwrites a file)" : std::strerror(errno));
    return EXIT_TROUBLE;
  }
  bool ok = writeAll(fd, STARTER_GRAMMAR, size);
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (!ok) {
    unlink(path.c_str());
    std::fprintf(stderr, "natterix: cannot write %s: %s\n", path.c_str(), std::strerror(saved));
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
