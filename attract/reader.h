// A reader at the forum's prompt, played by a seeded random source: how
// long they look at what came before they type, and what they type. Mostly
// Enter (the next batch), now and then "l" (more index lines), now and
// then one of the prompt line's other commands, which the forum answers
// with its prompt alone; never ".", which would end it. The same seed
// gives the same plans for the same batches, on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

// The most keys a plan types, its Enter included.
inline constexpr std::size_t MAX_TYPED_KEYS = 3;

// A line to type: keys, the last of them the Enter ('\n'), each at its time
// in nanoseconds after the prompt was shown, in increasing order.
struct Typing {
  char keys[MAX_TYPED_KEYS];
  std::uint64_t at[MAX_TYPED_KEYS];
  std::size_t count;
};

class SeededReader {
 public:
  explicit SeededReader(std::uint64_t seed);

  // The prompt has been shown after a batch of bytes bytes, which took
  // arrival nanoseconds to arrive (0 without a line speed): the next line
  // and when to type it. A reader reads a batch as it arrives over a slow
  // line, so the pause is a glance plus what is left to read, longer
  // after a long batch shown at once; now and then a longer look away.
  Typing next(std::size_t bytes, std::uint64_t arrival);

 private:
  // The next number of the sequence (SplitMix64), and one from lo to hi.
  std::uint64_t draw();
  std::uint64_t between(std::uint64_t lo, std::uint64_t hi);

  std::uint64_t state_;
};
