#include "gate/slots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int takeSlot(const std::string& directory, unsigned count, std::string& problem) {
  for (unsigned slot = 0; slot < count; ++slot) {
    std::string path = directory + "/line." + std::to_string(slot);
    // Without O_CLOEXEC: the descriptor is to outlive exec. Read only, as
    // flock asks no more, so that files made beforehand serve a user who
    // may not write them.
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW, 0644);
    if (fd < 0) {
      problem = path + ": " + std::strerror(errno);
      return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    close(fd);
  }
  return -1;
}
