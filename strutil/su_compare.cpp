// The six comparisons are one walk. They differ only in whether bytes are
// folded to lower case and whether the walk may stop after n equal pairs.
#include "strutil/su.h"

namespace {

template <bool fold>
signed char byteValue(char c) {
  auto v = static_cast<signed char>(c);
  if (fold && v >= 'A' && v <= 'Z') v = static_cast<signed char>(v + ('a' - 'A'));
  return v;
}

// Walks a and b until a terminator, a differing pair, or (bounded) the n-th
// equal pair, and orders the pair where it stopped. Callers handle n == 0.
// The flags are template parameters so that each of the six routines gets
// a walk without tests it does not need.
template <bool fold, bool bounded>
su_order walk(const char* a, const char* b, su_size n) {
  for (su_size i = 0;; ++i) {
    signed char x = byteValue<fold>(a[i]);
    signed char y = byteValue<fold>(b[i]);
    if (x == 0 || y == 0 || x != y) return static_cast<su_order>((x > y) - (x < y));
    if (bounded && i + 1u == n) return 0;
  }
}

template <bool fold>
su_order boundedWalk(const char* a, const char* b, su_size n) {
  return n == 0 ? 0 : walk<fold, true>(a, b, n);
}

}   // namespace

su_order su_cmp(const char* a, const char* b) { return walk<false, false>(a, b, 0); }
su_order su_icmp(const char* a, const char* b) { return walk<true, false>(a, b, 0); }
su_order su_ncmp(const char* a, const char* b, su_size n) { return boundedWalk<false>(a, b, n); }
su_order su_nicmp(const char* a, const char* b, su_size n) { return boundedWalk<true>(a, b, n); }
su_order su_hcmp(const char* text, const char* prefix) { return su_ncmp(text, prefix, su_len(prefix)); }
su_order su_ihcmp(const char* text, const char* prefix) { return su_nicmp(text, prefix, su_len(prefix)); }
