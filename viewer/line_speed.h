// The line speeds a player chooses from, those of the era's modems, and
// the one reading of a line speed's text, for the viewer, the launcher
// (configured with the list and matching its words exactly, as this
// reading does), the manual pages and the page (through the module).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// In bits a second, slowest first. Kept on one line of this form: the
// build reads the list from here for the launcher and the manual pages.
inline constexpr std::uint32_t LINE_SPEEDS[] = {300, 1200, 2400, 9600, 19200};

// The speed that text names, 1 to most: decimal digits as a number is
// written, with no sign, blank, point, base prefix or leading zero, so
// that one speed has one spelling ("0x12c", " 300", "300.0" and "0300"
// are none). Empty for any other text.
std::optional<std::uint32_t> readLineSpeed(std::string_view text, std::uint32_t most);

// Whether a speed is one of LINE_SPEEDS.
bool isOfferedLineSpeed(std::uint32_t baud);

// The speed of LINE_SPEEDS that text names by the reading above; empty
// for any other text, or another speed.
std::optional<std::uint32_t> readOfferedLineSpeed(std::string_view text);
