/*
 * Repeats reads and writes that a signal interrupts, leaving errno to the caller on other
 * failures.
 */
#include "platform/fd_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

ssize_t readSome(int fd, char* to, std::size_t size) {
  ssize_t n;
  do n = read(fd, to, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t readSomeUnless(int fd, char* to, std::size_t size, const volatile std::sig_atomic_t& stop) {
  ssize_t n;
  do n = read(fd, to, size);
  while (n < 0 && errno == EINTR && stop == 0);
  return n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write returning 0 sets no errno, so a stale value would otherwise reach the caller.
      if (n == 0) errno = EIO;
      return false;
    }
    // After 300 of 1000 bytes, the next pass writes the other 700 from there.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int openForReading(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
