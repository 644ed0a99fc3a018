// Case conversion in place. Only ASCII letters change, which also changes
// the second byte of a double-byte character that happens to be a letter.
#include "strutil/su.h"

namespace {

char* shiftRange(char* s, char low, char high, int delta) {
  for (char* p = s; *p != '\0'; ++p)
    if (*p >= low && *p <= high) *p = static_cast<char>(*p + delta);
  return s;
}

}   // namespace

char* su_lwr(char* s) { return shiftRange(s, 'A', 'Z', 'a' - 'A'); }
char* su_upr(char* s) { return shiftRange(s, 'a', 'z', 'A' - 'a'); }
