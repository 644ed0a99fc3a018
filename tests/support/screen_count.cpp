/*
 * Counts by joining each new piece to the kept end of the stream, so whole texts and streams share
 * one search.
 */
#include "tests/support/screen_count.h"

#include "app/screen.h"

void PatternCounter::feed(const char* data, std::size_t size) {
  std::string window = tail_;
  window.append(data, size);
  for (std::size_t at = window.find(pattern_); at != std::string::npos;
       at = window.find(pattern_, at + pattern_.size()))
    ++count_;
  // One byte short of the pattern, the tail can hold no whole match to count twice: for "abc",
  // "xab" leaves "ab", and a following "c" completes one.
  std::size_t keep = pattern_.size() - 1;
  tail_ = window.size() > keep ? window.substr(window.size() - keep) : window;
}

std::size_t occurrences(std::string_view text, std::string_view pattern) {
  PatternCounter counter{std::string(pattern)};
  counter.feed(text.data(), text.size());
  return counter.count();
}

PatternCounter promptCounter() { return PatternCounter(INPUT_PROMPT); }

std::size_t promptsIn(std::string_view screen) {
  PatternCounter prompts = promptCounter();
  prompts.feed(screen.data(), screen.size());
  return prompts.count();
}
