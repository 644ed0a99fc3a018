// Shift-JIS as code page 932, decoded one character at a time, so that a
// check can say which bytes are wrong and what each character is. The
// decoding is a table made from the system's iconv at build time: no iconv
// here, so that this also compiles for the web page (Emscripten). How the
// screen shows such text is screen_decoder.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "cp932/decoded_char.h"

// True when lead is the first byte of a double-byte character.
bool isLeadByte(unsigned char lead);
// True when c can be the second byte of a double-byte character.
bool isTrailByte(unsigned char c);

// The character that begins at text, which has left >= 1 bytes, exactly as
// the system's iconv decodes it. An invalid sequence takes two bytes when
// its second byte could belong to a double-byte character, else one, so
// that decoding goes on after it.
DecodedChar decodeCp932(const char* text, std::size_t left);

// The offset of the first byte of text that does not begin a valid CP932
// character (a cut character at the end counts), or text.size() when all
// of it is valid.
std::size_t firstInvalidCp932(std::string_view text);
