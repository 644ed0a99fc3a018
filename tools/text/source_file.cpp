#include "source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

bool readAll(int fd, std::string& content) {
  char chunk[READ_CHUNK];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool readSourceFile(const std::string& path, std::string& content, std::string& problem) {
  content.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  bool read = readAll(fd, content);
  if (!read) problem = std::strerror(errno);
  close(fd);
  return read;
}
