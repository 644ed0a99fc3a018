// The pace of a serial line: the bytes of a screen arrive one after the
// other at a tenth of the line speed in bits a second (8N1: a start bit,
// eight data bits, a stop bit), as over a modem. Times are the caller's,
// read from a monotonic clock; each byte's time is reckoned from the start
// of the stretch it is sent in, so that waits that end late do not add up.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

class LinePace {
 public:
  using Clock = std::chrono::steady_clock;

  // A line of baud bits a second, 1 or more.
  explicit LinePace(std::uint32_t baud);

  // Bytes have come at now to be sent. A line that has had nothing to send
  // for longer than a byte's time starts a new stretch: it sends the first
  // of them a byte's time from now, not at once to make up for the wait.
  void queued(Clock::time_point now);
  // When the next byte has arrived.
  Clock::time_point nextDue() const;
  // How many of the next waiting bytes have arrived by now, counted as
  // sent. A caller held up far beyond the next byte's time (stopped by
  // Ctrl-Z, say) gets none: the line starts anew at now instead of
  // sending in a rush what it would have sent meanwhile.
  std::size_t arrivedBy(Clock::time_point now, std::size_t waiting);

 private:
  Clock::time_point arrivalOf(std::uint64_t byte) const;
  void startAt(Clock::time_point now);

  std::uint32_t baud_;
  Clock::time_point start_{};   // of the stretch
  std::uint64_t sent_ = 0;      // since start_
  bool started_ = false;
};
