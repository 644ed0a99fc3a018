#include "cp932/screen_decoder.h"

#include "cp932/decode.h"

namespace {

// What a lead byte cut off from its trail byte shows as.
constexpr char CUT_CHARACTER = ' ';

// Writes what the character at text (left >= 1 bytes) shows as at out and
// moves out past it; returns the bytes it stands for, 1 or 2. A lead
// byte with nothing after it is cut off.
std::size_t showOne(const char* text, std::size_t left, char*& out) {
  DecodedChar c = decodeCp932(text, left);
  if (c.valid) {
    out += putUtf8(c.code, out);
    return c.bytes;
  }
  auto first = static_cast<unsigned char>(text[0]);
  bool cut = isLeadByte(first) && (left < 2 || !isTrailByte(static_cast<unsigned char>(text[1])));
  if (cut) {
    *out++ = CUT_CHARACTER;
  } else {
    for (char b : UTF8_REPLACEMENT) *out++ = b;
  }
  return 1;
}

}   // namespace

std::size_t ScreenDecoder::feed(const char* cp932, std::size_t size, char* utf8) {
  char* out = utf8;
  std::size_t at = 0;
  if (held_ && size > 0) {
    const char pair[2] = {lead_, cp932[0]};
    held_ = false;
    // The pair stood for 2 bytes: the first new one is taken too.
    at = showOne(pair, 2, out) - 1;
  }
  while (at < size) {
    if (at + 1 == size && isLeadByte(static_cast<unsigned char>(cp932[at]))) {
      held_ = true;
      lead_ = cp932[at];
      break;
    }
    at += showOne(cp932 + at, size - at, out);
  }
  return static_cast<std::size_t>(out - utf8);
}

void ScreenDecoder::feed(std::string_view cp932, std::string& out) {
  std::size_t had = out.size();
  out.resize(had + room(cp932.size()));
  out.resize(had + feed(cp932.data(), cp932.size(), out.data() + had));
}

std::size_t ScreenDecoder::finish(char* utf8) {
  if (!held_) return 0;
  held_ = false;
  *utf8 = CUT_CHARACTER;
  return 1;
}

void ScreenDecoder::finish(std::string& out) {
  char blank;
  out.append(&blank, finish(&blank));
}

std::string screenUtf8(std::string_view cp932) {
  ScreenDecoder decoder;
  std::string out;
  decoder.feed(cp932, out);
  decoder.finish(out);
  return out;
}
