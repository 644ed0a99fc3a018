// Calls of velmoran-line over real TCP connections on loopback: the line
// started on the accepted socket (as inetd starts it), in a session of its
// own so that its program can be found; the caller either the test itself
// (LineCall) or a client it runs, telnet or nc (LineListener).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_dir.h"

// The line's process on one accepted connection, its standard error in a
// file.
class LineProcess {
 public:
  // Starts binary with args on socket, which stays the caller's to close.
  LineProcess(int socket, const std::string& binary, const std::vector<std::string>& args);
  // Kills whatever the line's session still holds.
  ~LineProcess();
  LineProcess(const LineProcess&) = delete;
  LineProcess& operator=(const LineProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits at most bound for the line to end: its wait status.
  std::optional<int> waitFor(std::chrono::milliseconds bound);
  // What the line wrote on standard error.
  std::string log() const;

 private:
  ScratchDir io_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// One call with the test as the caller.
class LineCall {
 public:
  LineCall(const std::string& binary, const std::vector<std::string>& args);
  ~LineCall();
  LineCall(const LineCall&) = delete;
  LineCall& operator=(const LineCall&) = delete;

  pid_t pid() const { return line_->pid(); }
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
  std::optional<int> waitFor(std::chrono::milliseconds bound) { return line_->waitFor(bound); }
  std::string log() const { return line_->log(); }

 private:
  bool readSomeBy(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool closed_ = false;
  std::string address_;
  std::string raw_;
  std::optional<LineProcess> line_;
};

// A port on loopback that answers one call with the line, for a client
// that the test runs.
class LineListener {
 public:
  LineListener();
  ~LineListener();
  LineListener(const LineListener&) = delete;
  LineListener& operator=(const LineListener&) = delete;

  int port() const { return port_; }
  // Waits at most bound for the call, then starts the line on it; false
  // when nobody called.
  bool answer(const std::string& binary, const std::vector<std::string>& args, std::chrono::milliseconds bound);
  // The line, once it has answered.
  LineProcess* line() { return line_ ? &*line_ : nullptr; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::optional<LineProcess> line_;
};

// The kilobytes of a process's largest resident size so far (VmHWM), or -1.
long residentHighWaterKb(pid_t pid);
// The kernel function a process waits in ("pipe_write", ...), or empty.
std::string waitChannelOf(pid_t pid);
