// Decimal parsing. The arithmetic is unsigned so that overflow wraps as
// two's complement would, without undefined behaviour; the final
// conversion to the signed type is modular.
#include "strutil/su.h"

namespace {

template <typename Unsigned>
Unsigned parseDecimal(const char* s) {
  bool negative = false;
  for (;;) {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s != '-') break;
    negative = !negative;
    ++s;
  }
  Unsigned value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(*s - '0'));
  return negative ? static_cast<Unsigned>(0u - value) : value;
}

}   // namespace

std::int16_t su_atoi(const char* s) { return static_cast<std::int16_t>(parseDecimal<std::uint16_t>(s)); }
std::int32_t su_atol(const char* s) { return static_cast<std::int32_t>(parseDecimal<std::uint32_t>(s)); }
