// Formatted output into a caller's buffer; su_catf is su_sprintf at the
// terminator of buf.
#include <cstdarg>
#include <cstdio>

#include "strutil/su.h"

char* su_sprintf(char* buf, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsprintf(buf, format, args);
  va_end(args);
  return buf;
}

char* su_catf(char* buf, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsprintf(buf + su_len(buf), format, args);
  va_end(args);
  return buf;
}
