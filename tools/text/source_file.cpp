#include "source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

const char* whatItIs(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  return "of another kind";
}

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
  // Without O_NONBLOCK, opening a named pipe waits for a writer that may
  // never come.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = std::string("not a regular file (") + whatItIs(st.st_mode) + ")";
    ok = false;
  } else {
    // One allocation of the right size: a large file then needs no more
    // than itself while it is read.
    content.reserve(static_cast<std::size_t>(st.st_size));
    ok = readAll(fd, content);
    if (!ok) problem = std::strerror(errno);
  }
  close(fd);
  return ok;
}
