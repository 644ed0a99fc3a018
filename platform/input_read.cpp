/*
 * Turns a failed read's -1 into 0, the end-of-input value.
 */
#include "platform/input_read.h"

#include "platform/fd_io.h"

std::size_t readInput(int fd, char* to, std::size_t size) {
  ssize_t n = readSome(fd, to, size);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}
