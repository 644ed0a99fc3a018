// UTF-8, the other side of every conversion: one character written, one
// read as strictly as iconv reads it, and the two sequences that the
// viewer, the tool and the page name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cp932/decoded_char.h"

// The byte-order mark some editors put first; it says UTF-8 and is no
// text (CP932 has no form for it).
inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// utf8 without a byte-order mark at its start, if it has one: a UTF-8
// source is converted without it.
constexpr std::string_view withoutBom(std::string_view utf8) {
  return utf8.substr(0, UTF8_BOM.size()) == UTF8_BOM ? utf8.substr(UTF8_BOM.size()) : utf8;
}
// U+FFFD, what a byte that is no character shows as.
inline constexpr std::string_view UTF8_REPLACEMENT = "\xEF\xBF\xBD";
// The longest UTF-8 form of a character of the Basic Multilingual Plane.
inline constexpr std::size_t UTF8_BMP_MAX = 3;

// Writes the UTF-8 bytes of code, a Unicode scalar value (at most
// U+10FFFF, no surrogate), at out, which has room for 4; returns how many.
std::size_t putUtf8(char32_t code, char* out);

// Appends the UTF-8 bytes of code (as putUtf8) to out.
void appendUtf8(char32_t code, std::string& out);

// The UTF-8 character at text[at] (at < text.size()), as strictly as iconv
// reads it: no overlong forms, no surrogates, nothing past U+10FFFF. An
// invalid one consumes its lead byte and those continuation bytes that
// could still belong to it.
DecodedChar decodeUtf8(std::string_view text, std::size_t at);
