#include "input_read.h"

#include <cerrno>
#include <unistd.h>

std::size_t readInput(int fd, char* to, std::size_t size) {
  ssize_t n;
  do n = read(fd, to, size);
  while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}
