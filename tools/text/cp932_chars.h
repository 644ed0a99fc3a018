// Walking Shift-JIS text by characters: where each begins, whether a cut
// after some bytes splits one, and the blanks at either end. Lead bytes
// are told by isLeadByte; a lead byte as the last byte stands alone.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// One flag an offset, text.size() included: true where a character begins.
std::vector<bool> characterStarts(std::string_view text);

// True when keeping the first `bytes` bytes of text splits a double-byte
// character: its lead byte is kept and its second byte is not.
bool cutsCharacter(std::string_view text, std::size_t bytes);

// Blanks are the ASCII blank and tab and the full-width blank (0x81 0x40).
// The bytes of blanks that text begins with, and that it ends with (whole
// characters only).
std::size_t leadingBlanks(std::string_view text);
std::size_t trailingBlanks(std::string_view text);
// text without the blanks at either end.
std::string_view withoutBlanks(std::string_view text);
