// One character as a decoder reads it, from CP932 or from UTF-8.
#pragma once

#include <cstddef>

struct DecodedChar {
  std::size_t bytes;   // consumed, at least 1
  bool valid;          // false: bytes that the encoding does not define
  char32_t code;       // the Unicode code point of a valid character
};
