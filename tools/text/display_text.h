// Grammar text as a finding quotes it.
#pragma once

#include <string>

// text between double quotes, as Shift-JIS. Control bytes and bytes that
// are not valid Shift-JIS become \xNN escapes; text longer than
// QUOTE_LIMIT bytes is cut at a character and ends in "...".
std::string quoted(const std::string& text);

// The bytes at text, one "0xNN" each, separated by blanks.
std::string hexBytes(const std::string& text);

// The bytes at text as escapes, "\xNN" each, for text that cannot be
// shown in the output's encoding.
std::string escapedBytes(const std::string& text);

// A code point as Unicode writes it: "U+00E9", "U+1F600".
std::string codePoint(char32_t code);

inline constexpr std::size_t QUOTE_LIMIT = 48;
