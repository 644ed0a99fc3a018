// How Shift-JIS text shows on the screen by iconv alone, character by
// character: the reference that the CP932 decoder and the screen decoder
// are held against in the tests and the fuzz target.
#pragma once

#include <cstddef>
#include <string>

#include "cp932/decoded_char.h"

// The character at the start of text (1 or 2 bytes) as iconv reads it: a
// double-byte one when a lead byte has a second byte; an invalid one
// takes its second byte along only when that byte could be a trail byte.
DecodedChar referenceChar(const std::string& text);

// The screen for text and where its first invalid byte is (text.size()
// when there is none). The screen: iconv's UTF-8 for each valid
// character; a lead byte before a byte that cannot be a trail byte, or
// before the end, one blank; any other invalid byte U+FFFD; after an
// invalid byte the next byte counts on its own.
struct Walked {
  std::string screen;
  std::size_t firstInvalid;
};
Walked referenceWalk(const std::string& text);
