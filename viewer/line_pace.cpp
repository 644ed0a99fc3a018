#include "viewer/line_pace.h"

namespace {

using Nanoseconds = std::chrono::nanoseconds;

constexpr std::uint64_t BITS_PER_BYTE = 10;   // 8N1
constexpr std::uint64_t NS_PER_SECOND = 1'000'000'000;
// Later than this past a byte's time is no late wake-up but a stop.
constexpr Nanoseconds LATE_BOUND = std::chrono::milliseconds(250);
// A stretch this long moves its start up to its last byte, so that the
// products below stay far from overflow however long the line is busy.
constexpr std::uint64_t STRETCH_BYTES = std::uint64_t{1} << 20;

}   // namespace

LinePace::LinePace(std::uint32_t baud) : baud_(baud) {}

// Rounded up, so that a byte has arrived by its time by arrivedBy's count.
LinePace::Clock::time_point LinePace::arrivalOf(std::uint64_t byte) const {
  return start_ + Nanoseconds((byte * BITS_PER_BYTE * NS_PER_SECOND + baud_ - 1) / baud_);
}

void LinePace::startAt(Clock::time_point now) {
  start_ = now;
  sent_ = 0;
  started_ = true;
}

void LinePace::queued(Clock::time_point now) {
  if (!started_ || now > arrivalOf(sent_ + 1)) startAt(now);
}

LinePace::Clock::time_point LinePace::nextDue() const { return arrivalOf(sent_ + 1); }

std::size_t LinePace::arrivedBy(Clock::time_point now, std::size_t waiting) {
  if (!started_ || now > nextDue() + LATE_BOUND) {
    startAt(now);
    return 0;
  }
  if (now < start_) return 0;
  auto elapsed = static_cast<std::uint64_t>(std::chrono::duration_cast<Nanoseconds>(now - start_).count());
  std::uint64_t due = elapsed * baud_ / (BITS_PER_BYTE * NS_PER_SECOND);
  std::uint64_t arrived = due > sent_ ? due - sent_ : 0;
  if (arrived > waiting) arrived = waiting;
  sent_ += arrived;
  if (sent_ >= STRETCH_BYTES) {
    start_ = arrivalOf(sent_);
    sent_ = 0;
  }
  return static_cast<std::size_t>(arrived);
}
