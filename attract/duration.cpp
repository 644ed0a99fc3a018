/*
 * Parses a duration by checking its whole shape first, then scaling by the unit.
 */
#include "attract/duration.h"

#include <cstring>

bool parseDuration(const char* text, std::uint64_t& ns) {
  std::size_t digits = std::strspn(text, "0123456789");
  if (digits == 0 || digits > MAX_DURATION_DIGITS || std::strlen(text) != digits + 1) return false;
  std::uint64_t seconds = 0;
  switch (text[digits]) {
    case 's':
      seconds = 1;
      break;
    case 'm':
      seconds = 60;
      break;
    case 'h':
      seconds = 3600;
      break;
    default:
      return false;
  }
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < digits; ++i) count = count * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (count == 0) return false;
  // Cannot overflow: the largest input, 999999h, gives about 3.6e18, and 64 unsigned bits hold
  // about 1.8e19.
  ns = count * seconds * 1'000'000'000;
  return true;
}
