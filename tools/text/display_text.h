// Grammar text as a finding quotes it.
#pragma once

#include <string>

// text between double quotes, as Shift-JIS. Control bytes and bytes that
// are not valid Shift-JIS become \xNN escapes; text longer than
// QUOTE_LIMIT bytes is cut at a character and ends in "...".
std::string quoted(const std::string& text);

// The bytes at text, one "0xNN" each, separated by blanks.
std::string hexBytes(const std::string& text);

inline constexpr std::size_t QUOTE_LIMIT = 48;
