// Counting what a screen shows: a byte pattern in a whole text or in a
// stream that arrives in pieces, and the input prompts, which the tests and
// the fuzz targets all count through promptsIn or promptCounter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Counts a byte pattern in a stream that arrives in pieces; occurrences may
// straddle two pieces. The pattern must not be empty nor overlap itself.
class PatternCounter {
 public:
  explicit PatternCounter(std::string pattern) : pattern_(std::move(pattern)) {}
  // Counts in the next size bytes of the stream; data stays the caller's.
  void feed(const char* data, std::size_t size);
  std::size_t count() const { return count_; }

 private:
  std::string pattern_;
  std::string tail_;   // the last bytes of the stream, shorter than the pattern
  std::size_t count_ = 0;
};

// Occurrences of pattern in text, counted as PatternCounter counts them.
std::size_t occurrences(std::string_view text, std::string_view pattern);

// A counter of the input prompts of a screen that arrives in pieces.
PatternCounter promptCounter();
// The input prompts that a whole screen shows.
std::size_t promptsIn(std::string_view screen);
