// The Shift-JIS markers of the grammar data file and of expansions.
#pragma once

#include <string_view>

inline constexpr char HEADER_LINE[] = "Natterix Data Format Version 0\n";
// The header as messages quote it, without its line end.
inline constexpr std::string_view HEADER_TEXT(HEADER_LINE, sizeof HEADER_LINE - 2);
inline constexpr char COMMENT_MARKER[] = "\x81\x47";     // full-width semicolon
inline constexpr char RULE_MARKER[] = "\x81\x97";        // full-width commercial at
inline constexpr char EXPANSION_MARKER[] = "\x81\x81";   // full-width equals sign
inline constexpr char JOIN_MARKER[] = "\x81\x7B";        // full-width plus sign
inline constexpr unsigned MARKER_BYTES = 2;
inline constexpr char START_SYMBOL[] = "\x95\xB6";   // the rule name "bun", sentence
