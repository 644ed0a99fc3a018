#include "tools/files/source_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace {

constexpr std::size_t PROBE_SIZE = 512;

const char* whatItIs(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  return "of another kind";
}

// Reads straight into the room content has (the size of the file when it
// was opened), so that no block of the file's size is needed twice and no
// large buffer sits on the stack; once that room is full, a small read
// finds the end, or more of a file that grew meanwhile.
bool readAll(int fd, std::string& content) {
  for (;;) {
    std::size_t had = content.size();
    std::size_t room = content.capacity() - had;
    ssize_t n;
    if (room > 0) {
      content.resize(had + room);
      n = readSome(fd, content.data() + had, room);
      content.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    } else {
      char more[PROBE_SIZE];
      n = readSome(fd, more, sizeof more);
      if (n > 0) content.append(more, static_cast<std::size_t>(n));
    }
    if (n <= 0) return n == 0;
  }
}

}   // namespace

bool readSourceFile(const std::string& path, std::string& content, std::string& problem) {
  content.clear();
  int fd = openForReading(path.c_str());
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
