#include "tools/files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fd_io.h"

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;   // less the umask, as any new file
constexpr int MAX_LINKS_FOLLOWED = 40;   // as the kernel's own bound
// Short, so that the temporary name fits beside any name that fits.
constexpr char TEMP_NAME[] = ".natterix.XXXXXX";

// The directory part of path ("." for a bare name), with its slash.
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}   // namespace

int heldDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    std::size_t length = std::strlen(prefix);
    if (path.compare(0, length, prefix) != 0 || path.size() == length || path.size() > length + 4 ||
        path.find_first_not_of("0123456789", length) != std::string::npos)
      continue;
    int fd = std::stoi(path.substr(length));
    return fcntl(fd, F_GETFD) >= 0 ? fd : -1;
  }
  return -1;
}

namespace {

// The kernel's own files, whose links name no path to follow.
bool inProc(const std::string& path) { return path.compare(0, 6, "/proc/") == 0; }

// The file that writing path means: path itself, or for a symbolic link
// the file it points to, through any chain of links (a dangling link names
// the file to make). False with errno ELOOP on a chain too long.
bool followLinks(std::string& path) {
  for (int i = 0; i < MAX_LINKS_FOLLOWED; ++i) {
    struct stat st {};
    if (inProc(path) || lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return false;
    std::string next(target, static_cast<std::size_t>(n));
    path = next[0] == '/' ? next : directoryOf(path) + next;
  }
  errno = ELOOP;
  return false;
}

// Writes bytes through to what out already is when that is no regular
// file (a device such as /dev/null, a named pipe with a reader, the
// descriptor behind /dev/stdout), as compilers write -o /dev/null. A pipe
// without a reader is refused (ENXIO) instead of waited for.
bool writeThrough(const std::string& out, const std::string& bytes) {
  int fd = open(out.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  errno = saved;
  return ok;
}

// Writes bytes to a temporary file beside out and renames it to out, so
// that out is never left half written; an existing out keeps its mode
// (and, where allowed, its owner). False (and errno set) on failure, with
// no file left behind.
bool replaceFile(const std::string& out, const std::string& bytes, const struct stat* existing) {
  std::string temp = directoryOf(out) + TEMP_NAME;
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok;
  if (existing != nullptr) {
    ok = fchmod(fd, existing->st_mode & 07777) == 0;
    if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      // Only root may give a file away; the file stays the writer's.
    }
  } else {
    mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, NEW_FILE_MODE & ~mask) == 0;
  }
  ok = ok && writeAll(fd, bytes.data(), bytes.size());
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(temp.c_str(), out.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = saved;
  }
  return ok;
}

}   // namespace

bool writeOutputFile(std::string out, const std::string& bytes) {
  if (int fd = heldDescriptor(out); fd > STDOUT_FILENO) return writeAll(fd, bytes.data(), bytes.size());
  if (!followLinks(out)) return false;
  struct stat st {};
  if (stat(out.c_str(), &st) != 0) return errno == ENOENT && replaceFile(out, bytes, nullptr);
  if (!S_ISREG(st.st_mode) || inProc(out)) return writeThrough(out, bytes);
  return replaceFile(out, bytes, &st);
}
