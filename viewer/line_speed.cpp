/*
 * Parses digits under a caller's limit, then checks the result against the offered list.
 */
#include "viewer/line_speed.h"

#include <algorithm>
#include <iterator>

std::optional<std::uint32_t> readLineSpeed(std::string_view text, std::uint32_t most) {
  if (text.empty() || text.front() == '0') return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested at each digit, so value stays far below overflow however long the text.
    if (value > most) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool isOfferedLineSpeed(std::uint32_t baud) {
  return std::find(std::begin(LINE_SPEEDS), std::end(LINE_SPEEDS), baud) != std::end(LINE_SPEEDS);
}

std::optional<std::uint32_t> readOfferedLineSpeed(std::string_view text) {
  // The last speed, 19200, is the largest; 4800 passes this limit but is not in the list.
  std::optional<std::uint32_t> baud = readLineSpeed(text, LINE_SPEEDS[std::size(LINE_SPEEDS) - 1]);
  if (baud && !isOfferedLineSpeed(*baud)) return std::nullopt;
  return baud;
}
