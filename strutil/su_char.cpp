// Byte search and the byte tests. Bytes are signed, so 0x80..0xFF fall
// outside every ASCII range.
#include "strutil/su.h"

const char* su_chr(const char* s, int c) {
  const char wanted = static_cast<char>(c);
  for (;; ++s) {
    if (*s == wanted) return s;
    if (*s == '\0') return nullptr;
  }
}

char* su_chr(char* s, int c) { return const_cast<char*>(su_chr(static_cast<const char*>(s), c)); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return static_cast<signed char>(c) >= '0' && static_cast<signed char>(c) <= '9'; }

}   // namespace

std::int16_t su_isblankdigit(char c) { return (isBlank(c) || isDigit(c)) ? 1 : 0; }

char su_digitval(char c) {
  if (isBlank(c)) return 0;
  if (isDigit(c)) return static_cast<char>(c - '0');
  return c;
}
