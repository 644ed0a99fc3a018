// One call of velmoran-line over a real TCP connection on loopback: the
// line started on the accepted socket (as inetd starts it), in a session
// of its own so that its program can be found, and the test as the caller
// at the other end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_dir.h"

class LineCall {
 public:
  // Starts the line binary with args. Standard error goes to a file.
  LineCall(const std::string& binary, const std::vector<std::string>& args);
  // Kills whatever the line's session still holds.
  ~LineCall();
  LineCall(const LineCall&) = delete;
  LineCall& operator=(const LineCall&) = delete;

  pid_t pid() const { return pid_; }
  // The caller's end's address as the line sees it ("127.0.0.1:PORT").
  const std::string& callerAddress() const { return address_; }
  bool send(std::string_view bytes);
  // Reads until what has come holds text (times times), or bound passes,
  // or the line closes. True when it holds it.
  bool awaitRaw(std::string_view text, std::chrono::milliseconds bound) { return awaitRaw(text, 1, bound); }
  bool awaitRaw(std::string_view text, int times, std::chrono::milliseconds bound);
  // Reads until the line closes its end; false when bound passes first.
  bool awaitClose(std::chrono::milliseconds bound);
  // Everything received, telnet and all.
  const std::string& raw() const { return raw_; }
  // Closes the caller's end at once: a hang-up.
  void hangUp();
  // Waits at most bound for the line to end: its wait status.
  std::optional<int> waitFor(std::chrono::milliseconds bound);
  // What the line wrote on standard error.
  std::string log() const;

 private:
  bool readSomeBy(std::chrono::steady_clock::time_point deadline);

  ScratchDir io_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  std::string address_;
  std::string raw_;
  std::optional<int> status_;
};

// The kilobytes of a process's largest resident size so far (VmHWM), or -1.
long residentHighWaterKb(pid_t pid);
// The kernel function a process waits in ("pipe_write", ...), or empty.
std::string waitChannelOf(pid_t pid);
