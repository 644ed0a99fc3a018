#include "standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int firstError = 0;

ssize_t writeOut(void*, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (firstError == 0) firstError = n < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

void watchStandardOutput() {
  cookie_io_functions_t io{nullptr, writeOut, nullptr, nullptr};
  std::FILE* out = fopencookie(nullptr, "w", io);
  if (out == nullptr) return;   // the plain stdout then, whose errors show as "output lost"
  std::setvbuf(out, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  stdout = out;
}

int standardOutputError() { return firstError; }
