// The program's own routines for NUL-terminated byte strings.
//
// Text is Shift-JIS handled as plain bytes: a double-byte character is two
// bytes, and every length, count and bound counts bytes. Wherever a byte is
// compared or tested against a range it is read as a signed 8-bit value, so
// bytes 0x80..0xFF sort below the terminator and are never letters, digits
// or blanks. No routine allocates, checks a pointer or checks the room left
// in a destination: the caller owns every buffer and sizes it for the result.
#pragma once

#include <cstdint>

using su_size = std::uint16_t;   // lengths and counts
using su_order = std::int16_t;   // comparison results: exactly -1, 0 or 1

// ---- Length and copies. Each returns dst; the caller keeps ownership. ----

su_size su_len(const char* s);
char* su_cpy(char* dst, const char* src);
// At most n bytes of src, then always one terminator; dst bytes behind the
// terminator stay as they were.
char* su_ncpy(char* dst, const char* src, su_size n);
char* su_cat(char* dst, const char* src);
char* su_ncat(char* dst, const char* src, su_size n);
// Puts text in front of the contents of dst; overlapping ranges are safe.
char* su_insert(char* dst, const char* text);

// ---- Comparisons: one walk, with or without ASCII case folding. ----

su_order su_cmp(const char* a, const char* b);
su_order su_hcmp(const char* text, const char* prefix);   // 0: text begins with prefix
su_order su_ncmp(const char* a, const char* b, su_size n);
su_order su_icmp(const char* a, const char* b);
su_order su_ihcmp(const char* text, const char* prefix);
su_order su_nicmp(const char* a, const char* b, su_size n);

// ---- Bytes. ----

// First byte of s equal to the low 8 bits of c; c == 0 finds the terminator.
const char* su_chr(const char* s, int c);
char* su_chr(char* s, int c);
char* su_lwr(char* s);                  // in place, ASCII A-Z only
char* su_upr(char* s);                  // in place, ASCII a-z only
std::int16_t su_isblankdigit(char c);   // 1 for blank, tab or 0-9
char su_digitval(char c);               // blank -> 0, digit -> 0..9, else c

// ---- Decimal parsing: blanks and any number of '-' signs, then digits;
// wraps silently in 16 or 32 bits. ----

std::int16_t su_atoi(const char* s);
std::int32_t su_atol(const char* s);

// ---- Formatted output into buf, unbounded, as vsprintf writes it. ----

char* su_sprintf(char* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));
char* su_catf(char* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- Tokenizer. ----

// Splits a string in place at every occurrence of the byte string delim,
// returning one piece a call. Its state lives for the whole run: the first
// call of the run splits its own argument; later calls ignore theirs until
// the split is exhausted; the call after the last piece returns null and
// takes its argument as the next string to split. An empty delimiter yields
// the whole remaining string as the last piece. The pieces point into s,
// which the caller owns and must keep alive for the split.
char* su_token(char* s, const char* delim);
