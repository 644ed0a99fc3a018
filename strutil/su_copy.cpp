// Length, copies and appends; the appends are copies at the end of dst.
#include <cstring>

#include "strutil/su.h"

// The C library's scans and block copies do the byte walks here: they
// count and copy exactly the same bytes, a word at a time.
su_size su_len(const char* s) { return static_cast<su_size>(std::strlen(s)); }

char* su_cpy(char* dst, const char* src) {
  std::memcpy(dst, src, std::strlen(src) + 1);
  return dst;
}

char* su_ncpy(char* dst, const char* src, su_size n) {
  std::size_t length = strnlen(src, n);
  std::memcpy(dst, src, length);
  dst[length] = '\0';
  return dst;
}

char* su_cat(char* dst, const char* src) {
  su_cpy(dst + su_len(dst), src);
  return dst;
}

char* su_ncat(char* dst, const char* src, su_size n) {
  su_ncpy(dst + su_len(dst), src, n);
  return dst;
}

char* su_insert(char* dst, const char* text) {
  su_size shift = su_len(text);
  std::memmove(dst + shift, dst, su_len(dst) + 1u);
  std::memmove(dst, text, shift);
  return dst;
}
