/*
 * Forks the program with its standard streams on pipes and moves bytes through them from a single
 * poll loop. send only queues input; pump writes it, collects the output and notices the child's
 * end, so nothing flows between calls to pump. Standard output is counted and searched in full,
 * but only its beginning and its last bytes are stored, while standard error is kept whole.
 * runBounded does one complete run for callers that need no interaction.
 */
#include "tests/support/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/screen.h"
#include "tests/support/live_process.h"

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;
// How long one poll may wait before the clock and the child are looked at.
constexpr std::chrono::milliseconds POLL_SLICE{10};

// The -1 makes a second close do nothing and tells pump to leave this stream out.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}   // namespace

BoundedRun::BoundedRun(const std::string& dir, const std::vector<ResourceLimit>& limits)
    : prompts_(promptCounter()), separators_(SEPARATOR_LINE) {
  // A program that ends before reading all its input must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // The dup2 copies in the child lose O_CLOEXEC while the original ends close at exec. Otherwise
  // the program would hold the write end of its own input and never see that input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
  child_ = fork();
  if (child_ < 0) std::abort();
  if (child_ == 0) {
    // Ignored signals stay ignored across exec, so this has to come before execl.
    restoreDefaultSignals();
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const ResourceLimit& limit : limits) {
      // The hard limit is read and kept, and only the soft one replaced; a soft limit above the
      // hard one fails and ends the child with 127.
      rlimit now{};
      getrlimit(limit.resource, &now);
      now.rlim_cur = limit.bytes;
      if (setrlimit(limit.resource, &now) != 0) _exit(127);
    }
    execl(VELMORAN_BINARY, VELMORAN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent gives up the child's ends, since an output pipe reports its end only when no write
  // end is left open.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  inFd_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
  // A write then takes only what fits in the pipe. A blocking one could wait on a program that is
  // itself waiting for its output to be read.
  fcntl(inFd_, F_SETFL, O_NONBLOCK);
}

BoundedRun::~BoundedRun() {
  // Once reaped, the process number may belong to another process, so it is signalled only before
  // that.
  if (!ended_) {
    kill(child_, SIGKILL);
    reap(true);
  }
  closeFd(inFd_);
  closeFd(outFd_);
  closeFd(errFd_);
}

void BoundedRun::send(const std::string& bytes) { queued_ += bytes; }

void BoundedRun::endInput() {
  closeWhenWritten_ = true;
  // pump watches the input only while bytes are queued, so with an empty queue writeInput would
  // not run to close it.
  if (queued_.empty()) closeFd(inFd_);
}

Activity BoundedRun::interrupt() {
  // "running", or the number of the system call it is blocked in.
  std::ifstream syscall("/proc/" + std::to_string(child_) + "/syscall");
  std::string word;
  syscall >> word;
  // The signal comes after the look at the system call, as it may interrupt that very call.
  kill(child_, SIGINT);
  if (word == "running") return Activity::Computing;
  if (word == std::to_string(SYS_write)) return Activity::Writing;
  if (word == std::to_string(SYS_read)) return Activity::Reading;
  return Activity::Other;
}

void BoundedRun::writeInput() {
  ssize_t n = write(inFd_, queued_.data(), queued_.size());
  if (n > 0) {
    queued_.erase(0, static_cast<std::size_t>(n));
  } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
    // The program has stopped reading: what it did not take is dropped.
    queued_.clear();
    closeFd(inFd_);
  }
  if (queued_.empty() && closeWhenWritten_) closeFd(inFd_);
}

bool BoundedRun::readOutput(int& fd, bool isErr) {
  std::vector<char> chunk(READ_CHUNK);
  ssize_t n = read(fd, chunk.data(), chunk.size());
  // Nothing was read, but the stream is still open, so a later poll tries again.
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) {
    closeFd(fd);
    return false;
  }
  std::size_t got = static_cast<std::size_t>(n);
  if (isErr) {
    err_.append(chunk.data(), got);
    return true;
  }
  outBytes_ += got;
  // The size test keeps the subtraction from wrapping, and min cuts the chunk that crosses the
  // limit.
  if (out_.size() < KEPT_OUTPUT) out_.append(chunk.data(), std::min(got, KEPT_OUTPUT - out_.size()));
  outEnd_.append(chunk.data(), got);
  // Trimming after the append lets the last 64 bytes span several small chunks.
  if (outEnd_.size() > KEPT_END) outEnd_.erase(0, outEnd_.size() - KEPT_END);
  prompts_.feed(chunk.data(), got);
  separators_.feed(chunk.data(), got);
  return true;
}

void BoundedRun::reap(bool wait) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, and ended_ stays false.
  if (waitpid(child_, &status, wait ? 0 : WNOHANG) != child_) return;
  ended_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child is reaped only after both outputs have reached their end, so whatever it printed has
// been read or counted when this returns true.
bool BoundedRun::pump(std::chrono::milliseconds span, bool takeOutput) {
  auto deadline = std::chrono::steady_clock::now() + span;
  while (!ended_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[3];
    nfds_t count = 0;
    if (inFd_ >= 0 && !queued_.empty()) fds[count++] = {inFd_, POLLOUT, 0};
    if (outFd_ >= 0 && takeOutput) fds[count++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0) fds[count++] = {errFd_, POLLIN, 0};
    int wait = static_cast<int>(std::min(left, POLL_SLICE).count());
    if (poll(fds, count, wait) > 0) {
      for (nfds_t i = 0; i < count; ++i) {
        // Any event counts, including a hang-up or error that was not asked for; the read or write
        // that follows then meets the end or the error and closes the stream.
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == inFd_) writeInput();
        else readOutput(fds[i].fd == outFd_ ? outFd_ : errFd_, fds[i].fd == errFd_);
      }
    }
    // Both outputs closed: the program has ended or is about to.
    if (outFd_ < 0 && errFd_ < 0) reap(false);
  }
  return true;
}

BoundedResult runBounded(const std::string& dir, const std::string& input, std::chrono::seconds bound,
                         const std::vector<ResourceLimit>& limits) {
  BoundedRun run(dir, limits);
  run.send(input);
  run.endInput();
  BoundedResult result;
  result.ended = run.pump(bound);
  // If the bound passed first, this is still -1, because the child is killed only when run is
  // destroyed.
  result.status = run.status();
  result.out = run.out();
  result.outBytes = run.outBytes();
  result.outEnd = run.outEnd();
  result.err = run.err();
  result.prompts = run.prompts();
  result.separators = run.separators();
  return result;
}
