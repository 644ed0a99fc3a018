// --exit-after DURATION: a whole number of seconds, minutes or hours,
// written with its unit: 90s, 30m, 2h.
#pragma once

#include <cstdint>

// At most this many digits: a duration of more than 31 years is no
// screensaver's.
inline constexpr int MAX_DURATION_DIGITS = 6;

// Into ns, nanoseconds; false (ns unchanged) unless text is 1 to
// MAX_DURATION_DIGITS digits, not all zeros, then s, m or h.
bool parseDuration(const char* text, std::uint64_t& ns);
