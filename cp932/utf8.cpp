/*
 * Converts between code points and UTF-8 bytes. Writing picks the length from the size of the code
 * and fills in the bytes from the top bits down. Reading takes the length and the allowed second
 * byte from the lead byte, then gathers six bits from each further byte; on failure it still
 * reports how many bytes were used up.
 */
#include "cp932/utf8.h"

namespace {

constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}   // namespace

std::size_t putUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  std::size_t size;
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | code >> 6);
    size = 2;
  } else if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | code >> 12);
    out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    size = 3;
  } else {
    out[0] = static_cast<char>(0xF0 | code >> 18);
    out[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    size = 4;
  }
  // The last byte is formed alike in every longer form: U+3042 gets E3 81 from its branch and 82
  // here.
  out[size - 1] = static_cast<char>(0x80 | (code & 0x3F));
  return size;
}

void appendUtf8(char32_t code, std::string& out) {
  char bytes[4];
  out.append(bytes, putUtf8(code, bytes));
}

DecodedChar decodeUtf8(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {1, true, lead};
  std::size_t length;
  char32_t code;
  // The smallest and largest second byte a valid sequence allows.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
    // A second byte below A0 after E0 would be an overlong form, one above 9F after ED a
    // surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, 0};
  }
  std::size_t used = 1;
  for (; used < length; ++used) {
    if (at + used >= text.size()) return {used, false, 0};
    auto c = static_cast<unsigned char>(text[at + used]);
    bool fits = used == 1 ? c >= low && c <= high : isContinuation(c);
    // The byte that does not fit is not counted: E3 81 41 gives 2, leaving 41 to be decoded on its
    // own.
    if (!fits) return {used, false, 0};
    code = code << 6 | (c & 0x3F);
  }
  return {length, code <= LAST_CODE_POINT, code};
}
