/*
 * Makes a TCP connection from a chosen loopback address and gathers what comes back in received_.
 * The constructor reports failure only through fd_, which stays -1, and every later call then
 * returns false. Both await methods read through readSomeBy against a single deadline, and closed_
 * records that the other end has finished. The descriptor stays open after that until the
 * destructor, so connected() alone does not tell that the line has closed.
 */
#include "tests/support/loopback_caller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(const std::string& address, int port) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &at.sin_addr);
  return at;
}

}   // namespace

LoopbackCaller::LoopbackCaller(const std::string& source, int port, const std::string& destination) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Port 0 fixes only the source address and leaves the choice of port to the system.
  sockaddr_in from = loopback(source, 0);
  sockaddr_in to = loopback(destination, port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return;
  }
  // Set only once connected, since fd_ at 0 or above is what connected() goes by.
  fd_ = fd;
}

LoopbackCaller::~LoopbackCaller() {
  if (fd_ >= 0) close(fd_);
}

bool LoopbackCaller::send(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Empty bytes give true on an open connection and false on one that was never made.
  return fd_ >= 0;
}

bool LoopbackCaller::readSomeBy(Clock::time_point deadline) {
  while (fd_ >= 0 && !closed_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{fd_, POLLIN, 0};
    // A deadline already past polls with 0, which still picks up bytes that are waiting.
    int waited = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
    if (waited < 0 && errno == EINTR) continue;
    if (waited <= 0) return false;
    char chunk[4096];
    ssize_t n = readSome(fd_, chunk, sizeof chunk);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    received_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  return false;
}

bool LoopbackCaller::await(std::string_view text, std::chrono::milliseconds bound) {
  Clock::time_point deadline = Clock::now() + bound;
  // Searches all that was received, including what earlier calls read, so text that has come
  // before is found at once.
  while (received_.find(text) == std::string::npos) {
    if (!readSomeBy(deadline)) return received_.find(text) != std::string::npos;
  }
  return true;
}

bool LoopbackCaller::awaitClose(std::chrono::milliseconds bound) {
  Clock::time_point deadline = Clock::now() + bound;
  while (!closed_ && fd_ >= 0) {
    // A false from readSomeBy means either a timeout or a close, and closed_ tells the two apart.
    if (!readSomeBy(deadline) && !closed_) return false;
  }
  return closed_;
}

int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at = loopback("127.0.0.1", 0);
  socklen_t size = sizeof at;
  int port = -1;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
    port = ntohs(at.sin_port);
  // Closing frees the port for the test's own listener, but also for other programs, so it is best
  // used soon.
  if (fd >= 0) close(fd);
  return port;
}
