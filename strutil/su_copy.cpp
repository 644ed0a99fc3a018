// Length, copies and appends; the appends are copies at the end of dst.
#include <cstring>

#include "su.h"

su_size su_len(const char* s) {
  su_size n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

char* su_cpy(char* dst, const char* src) {
  char* d = dst;
  while ((*d++ = *src++) != '\0') {
  }
  return dst;
}

char* su_ncpy(char* dst, const char* src, su_size n) {
  char* d = dst;
  for (su_size count = 0; *src != '\0' && count < n; ++count) *d++ = *src++;
  *d = '\0';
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
