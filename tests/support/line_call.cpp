/*
 * Runs a program on the accepted end of a loopback TCP connection while a test, or a client it
 * runs, holds the other end. LineCall makes both ends itself and LineListener waits for a client
 * to connect; both pass the accepted socket to a LineProcess, which forks, and then close their
 * own copy. What a LineCall receives gathers in raw_, which awaitRaw searches. The process is
 * reaped once, by waitFor or by the destructor, and status_ tells the destructor which.
 */
#include "tests/support/line_call.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/fd_io.h"
#include "tests/support/live_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stops at zero, because poll takes a negative timeout as no limit at all.
int leftMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string addressOf(const sockaddr_in& in) {
  char host[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(in.sin_port));
}

// A listener on 127.0.0.1 at a port of the system's choosing; its address
// in at.
int listenOnLoopback(sockaddr_in& at) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  at = sockaddr_in{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  // Port 0 in at makes bind pick a free port, and getsockname then writes the chosen one back into
  // at.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
    std::abort();
  return listener;
}

}   // namespace

LineProcess::LineProcess(int socket, const std::string& binary, const std::vector<std::string>& args) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::string errPath = io_.path() + "/stderr";
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    // Ignored signals stay ignored across exec, so the SIGPIPE setting above would otherwise reach
    // the line.
    restoreDefaultSignals();
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // setsid makes the child's process ID its session ID too, which lets the destructor look the
    // session up by pid_.
    if (err < 0 || setsid() < 0) _exit(127);
    // Copies made by dup2 do not carry close-on-exec, so the connection survives execv here
    // although the callers opened the socket with SOCK_CLOEXEC.
    dup2(socket, STDIN_FILENO);
    dup2(socket, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

LineProcess::~LineProcess() {
  if (status_) return;
  // The kill comes before the wait, which has no bound and would hang on a line that still ran.
  for (pid_t left : sessionProcesses(pid_)) kill(left, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> LineProcess::waitFor(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (!status_) {
    int status = 0;
    // Tried before the deadline is looked at, so even a bound of zero notices a line that has
    // already ended.
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    else if (Clock::now() >= deadline) break;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

std::string LineProcess::log() const { return readFile(io_.path() + "/stderr"); }

LineCall::LineCall(const std::string& binary, const std::vector<std::string>& args) {
  sockaddr_in at{};
  int listener = listenOnLoopback(at);
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // This succeeds before accept4 is called, since the kernel completes the handshake for a
  // listening socket.
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) std::abort();
  sockaddr_in mine{};
  socklen_t size = sizeof mine;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&mine), &size);
  address_ = addressOf(mine);
  int line = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (line < 0) std::abort();
  line_.emplace(line, binary, args);
  // With this copy left open, the caller would not see the connection end when the line exits.
  close(line);
}

LineCall::~LineCall() {
  line_.reset();
  if (fd_ >= 0) close(fd_);
}

bool LineCall::send(std::string_view bytes) { return fd_ >= 0 && writeAll(fd_, bytes.data(), bytes.size()); }

bool LineCall::readSomeBy(Clock::time_point deadline) {
  for (;;) {
    if (closed_ || fd_ < 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    int waited = poll(&ready, 1, leftMs(deadline));
    // A signal cut the wait short; the next round works out the time left afresh, so the deadline
    // does not move.
    if (waited < 0 && errno == EINTR) continue;
    if (waited <= 0) return false;
    char chunk[4096];
    ssize_t n = readSome(fd_, chunk, sizeof chunk);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    raw_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

bool LineCall::awaitRaw(std::string_view text, int times, std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  auto count = [&] {
    int found = 0;
    // The search resumes after the whole match, so "aa" is found twice in "aaaa", not three times.
    for (std::size_t at = raw_.find(text); at != std::string::npos; at = raw_.find(text, at + text.size())) ++found;
    return found;
  };
  // Text already in raw_ counts, so waiting for a second occurrence takes times 2, not another
  // call with 1.
  while (count() < times)
    if (!readSomeBy(deadline)) return count() >= times;
  return true;
}

bool LineCall::awaitClose(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (readSomeBy(deadline)) {
  }
  return closed_;
}

void LineCall::hangUp() {
  if (fd_ >= 0) close(fd_);
  // From here send and the reads fail at once, and the destructor does not close the same number
  // again.
  fd_ = -1;
}

LineListener::LineListener() {
  sockaddr_in at{};
  listener_ = listenOnLoopback(at);
  port_ = ntohs(at.sin_port);
}

LineListener::~LineListener() {
  line_.reset();
  if (listener_ >= 0) close(listener_);
}

bool LineListener::answer(const std::string& binary, const std::vector<std::string>& args,
                          std::chrono::milliseconds bound) {
  pollfd ready{listener_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(bound.count())) <= 0) return false;
  int line = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (line < 0) return false;
  line_.emplace(line, binary, args);
  close(line);
  return true;
}

long residentHighWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      long kb = -1;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

std::string waitChannelOf(pid_t pid) { return readFile("/proc/" + std::to_string(pid) + "/wchan"); }
