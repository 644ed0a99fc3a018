// Runs the real binary under a time bound, feeding its standard input and
// reading its output while they flow. Inputs and outputs of hundreds of
// megabytes then need no file and no memory to hold them, and a program
// that hangs is killed instead of hanging the test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/screen_count.h"

// A resource limit (RLIMIT_AS, RLIMIT_STACK, ...) that the program starts
// under: its soft limit, set in the child before the program is started.
struct ResourceLimit {
  int resource;
  rlim_t bytes;
};

// What the program was doing when an interrupt was sent.
enum class Activity { Computing, Writing, Reading, Other };

// One run of the program in a directory; killed if still running when
// destroyed.
class BoundedRun {
 public:
  // Bytes of standard output kept in out; the rest is only counted.
  static constexpr std::size_t KEPT_OUTPUT = 16 * 1024 * 1024;
  // Bytes at the end of standard output kept in outEnd.
  static constexpr std::size_t KEPT_END = 64;

  explicit BoundedRun(const std::string& dir, const std::vector<ResourceLimit>& limits = {});
  ~BoundedRun();
  BoundedRun(const BoundedRun&) = delete;
  BoundedRun& operator=(const BoundedRun&) = delete;

  // Queues bytes for standard input; they are written while pumping.
  void send(const std::string& bytes);
  // Closes standard input once everything queued is written.
  void endInput();
  // Sends SIGINT; returns what the program was doing just before.
  Activity interrupt();

  // Moves input and output until the program has ended or span has passed.
  // True once it has ended. Without takeOutput its output is left unread,
  // so that a program with much to print blocks in writing it.
  bool pump(std::chrono::milliseconds span, bool takeOutput = true);

  bool ended() const { return ended_; }
  int status() const { return status_; }   // exit status, or 128 + signal number
  const std::string& out() const { return out_; }
  std::size_t outBytes() const { return outBytes_; }
  const std::string& outEnd() const { return outEnd_; }
  const std::string& err() const { return err_; }
  std::size_t prompts() const { return prompts_.count(); }
  std::size_t separators() const { return separators_.count(); }

 private:
  void writeInput();
  bool readOutput(int& fd, bool isErr);
  void reap(bool wait);

  pid_t child_ = -1;
  int inFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string queued_;
  bool closeWhenWritten_ = false;
  bool ended_ = false;
  int status_ = -1;
  std::string out_;
  std::size_t outBytes_ = 0;
  std::string outEnd_;
  std::string err_;
  PatternCounter prompts_;
  PatternCounter separators_;
};

struct BoundedResult {
  bool ended = false;   // false: killed at the bound
  int status = -1;
  std::string out;   // at most BoundedRun::KEPT_OUTPUT bytes
  std::size_t outBytes = 0;
  std::string outEnd;   // the last BoundedRun::KEPT_END bytes
  std::string err;
  std::size_t prompts = 0;      // input prompts shown
  std::size_t separators = 0;   // messages shown
};

// Runs the program in dir with all of input, then the end of input, as its
// standard input, for at most bound, under limits.
BoundedResult runBounded(const std::string& dir, const std::string& input, std::chrono::seconds bound,
                         const std::vector<ResourceLimit>& limits = {});
