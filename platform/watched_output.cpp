#include "platform/watched_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/fd_io.h"

namespace {

int firstError = 0;   // errno of the first write that failed; 0 while none has

// The page's output never fails, and its C library's stdout cannot be
// replaced: there it stays as it is.
#ifndef __EMSCRIPTEN__
std::FILE* original = nullptr;   // the C library's stdout, while ours stands in

ssize_t writeOut(void*, const char* data, std::size_t size) {
  if (writeAll(STDOUT_FILENO, data, size)) return static_cast<ssize_t>(size);
  // The reader has gone (| head): end quietly by SIGPIPE, as any console
  // program, even where SIGPIPE is ignored so that other writes can
  // report a closed pipe.
  if (errno == EPIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  if (firstError == 0) firstError = errno;
  return -1;
}
#endif

}   // namespace

void watchStandardOutput(int mode, std::size_t size) {
#ifndef __EMSCRIPTEN__
  cookie_io_functions_t io{nullptr, writeOut, nullptr, nullptr};
  if (std::FILE* out = fopencookie(nullptr, "w", io)) {
    original = stdout;
    stdout = out;
  }
#endif
  std::setvbuf(stdout, nullptr, mode, size);
}

int closeWatchedOutput() {
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
#ifndef __EMSCRIPTEN__
  if (original != nullptr) {
    std::fclose(stdout);
    stdout = original;
    original = nullptr;
  }
#endif
  if (!failed) return 0;
  return firstError != 0 ? firstError : EIO;
}
