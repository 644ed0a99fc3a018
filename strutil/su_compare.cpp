// The six comparisons are one walk. They differ only in whether bytes are
// folded to lower case and whether the walk may stop after n equal pairs.
#include "su.h"

namespace {

signed char byteValue(char c, bool fold) {
  auto v = static_cast<signed char>(c);
  if (fold && v >= 'A' && v <= 'Z') v = static_cast<signed char>(v + ('a' - 'A'));
  return v;
}

// Walks a and b until a terminator, a differing pair, or (bounded) the n-th
// equal pair, and orders the pair where it stopped. Callers handle n == 0.
su_order walk(const char* a, const char* b, bool fold, bool bounded, su_size n) {
  for (su_size i = 0;; ++i) {
    signed char x = byteValue(a[i], fold);
    signed char y = byteValue(b[i], fold);
    if (x == 0 || y == 0 || x != y) return static_cast<su_order>((x > y) - (x < y));
    if (bounded && i + 1u == n) return 0;
  }
}

su_order bounded(const char* a, const char* b, su_size n, bool fold) {
  return n == 0 ? 0 : walk(a, b, fold, true, n);
}

}  // namespace

su_order su_cmp(const char* a, const char* b) { return walk(a, b, false, false, 0); }
su_order su_icmp(const char* a, const char* b) { return walk(a, b, true, false, 0); }
su_order su_ncmp(const char* a, const char* b, su_size n) { return bounded(a, b, n, false); }
su_order su_nicmp(const char* a, const char* b, su_size n) { return bounded(a, b, n, true); }
su_order su_hcmp(const char* text, const char* prefix) { return su_ncmp(text, prefix, su_len(prefix)); }
su_order su_ihcmp(const char* text, const char* prefix) { return su_nicmp(text, prefix, su_len(prefix)); }
