#include "tools/cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/watched_output.h"
#include "tools/cli/commands.h"

namespace {

void holdClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      int held = open("/dev/null", O_RDONLY);
      if (held >= 0 && held != fd) {
        dup2(held, fd);
        close(held);
      }
    }
}

}   // namespace

void setUpStandardStreams() {
  holdClosedStandardStreams();
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write fails with EFBIG, reported as any
  // other write error, instead of ending the run by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  watchStandardOutput(isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
}

int finishStandardOutput(int status) {
  int error = closeWatchedOutput();
  if (error == 0) return status;
  std::fprintf(stderr, "natterix: write error: %s\n", std::strerror(error));
  return status > EXIT_TROUBLE ? status : EXIT_TROUBLE;
}
