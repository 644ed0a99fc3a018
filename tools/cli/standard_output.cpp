#include "tools/cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/fd_io.h"
#include "tools/cli/commands.h"

namespace {

int firstError = 0;   // errno of the first write that failed; 0 while none has

ssize_t writeOut(void*, const char* data, std::size_t size) {
  if (writeAll(STDOUT_FILENO, data, size)) return static_cast<ssize_t>(size);
  if (firstError == 0) firstError = errno;
  return -1;
}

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

}  // namespace

void setUpStandardStreams() {
  holdClosedStandardStreams();
  std::signal(SIGPIPE, SIG_IGN);
  cookie_io_functions_t io{nullptr, writeOut, nullptr, nullptr};
  std::FILE* out = fopencookie(nullptr, "w", io);
  if (out == nullptr) return;   // the plain stdout then, whose errors show as "output lost"
  std::setvbuf(out, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  stdout = out;
}

int finishStandardOutput(int status) {
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return status;
  std::fprintf(stderr, "natterix: write error: %s\n", firstError != 0 ? std::strerror(firstError) : "output lost");
  return status > EXIT_TROUBLE ? status : EXIT_TROUBLE;
}
