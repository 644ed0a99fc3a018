#include "cp932_encode.h"

#include <cstdint>

#include "cp932_table.inc"

namespace {

constexpr std::uint16_t NOT_HELD = 0xFFFF;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr char32_t TABLE_SIZE = 0x10000;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

struct Decoded {
  std::size_t bytes;   // consumed, at least 1
  bool valid;
  char32_t code;
};

// The UTF-8 character at text[at], as strictly as iconv reads it: no
// overlong forms, no surrogates, nothing past U+10FFFF. An invalid one
// consumes its lead byte and those continuation bytes that could still
// belong to it.
Decoded decodeUtf8(std::string_view text, std::size_t at) {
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
    if (!fits) return {used, false, 0};
    code = code << 6 | (c & 0x3F);
  }
  return {length, code <= LAST_CODE_POINT, code};
}

// Steps over utf8 one character at a time, keeping line and column.
class Utf8Walk {
 public:
  explicit Utf8Walk(std::string_view text) : text_(text) {}
  bool done() const { return at_ >= text_.size(); }
  Decoded next() {
    Decoded c = decodeUtf8(text_, at_);
    at_ += c.bytes;
    charLine_ = line_, charColumn_ = column_;
    if (c.valid && c.code == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }
  // Where the character last returned by next() stood.
  EncodeProblem at(char32_t code) const { return {charLine_, charColumn_, code}; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  long line_ = 1, column_ = 1;            // of the next character
  long charLine_ = 1, charColumn_ = 1;    // of the last one
};

}  // namespace

std::optional<EncodeProblem> firstInvalidUtf8(std::string_view utf8) {
  for (Utf8Walk walk(utf8); !walk.done();)
    if (!walk.next().valid) return walk.at(0);
  return std::nullopt;
}

std::vector<EncodeProblem> utf8ToCp932(std::string_view utf8, std::string& out) {
  std::vector<EncodeProblem> problems;
  out.reserve(out.size() + utf8.size());
  for (Utf8Walk walk(utf8); !walk.done();) {
    Decoded c = walk.next();
    std::uint16_t bytes = c.valid && c.code < TABLE_SIZE ? CP932_FROM_UNICODE[c.code] : NOT_HELD;
    if (!c.valid) {
      problems.push_back(walk.at(0));
    } else if (bytes == NOT_HELD) {
      problems.push_back(walk.at(c.code));
    } else if (bytes < 0x100) {
      out += static_cast<char>(bytes);
    } else {
      out += static_cast<char>(bytes >> 8);
      out += static_cast<char>(bytes & 0xFF);
    }
  }
  return problems;
}
