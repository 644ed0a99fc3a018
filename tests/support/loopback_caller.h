// A caller of a line on loopback: a TCP connection from a source address
// of 127.0.0.0/8 of the test's choosing (so that one machine can be many
// callers to a cap of an address), what it receives read within bounds.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

class LoopbackCaller {
 public:
  // Connects from source (an address of 127.0.0.0/8) to port of
  // destination; connected() tells whether it did.
  LoopbackCaller(const std::string& source, int port, const std::string& destination = "127.0.0.1");
  // Hangs up, if still connected.
  ~LoopbackCaller();
  LoopbackCaller(const LoopbackCaller&) = delete;
  LoopbackCaller& operator=(const LoopbackCaller&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(std::string_view bytes);
  // Reads until what has come holds text, or bound passes, or the line
  // closes. True when it holds it.
  bool await(std::string_view text, std::chrono::milliseconds bound);
  // Reads until the line closes its end; false when bound passes first.
  bool awaitClose(std::chrono::milliseconds bound);
  // Everything received so far.
  const std::string& received() const { return received_; }
  bool closedByLine() const { return closed_; }

 private:
  bool readSomeBy(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

// A TCP port of 127.0.0.1 that nothing listens on just now.
int freeLoopbackPort();
