#include "cp932/encode.h"

#include <cstdint>

#include "cp932/decode.h"
#include "cp932/tables.h"
#include "cp932/utf8.h"

namespace {

// Steps over utf8 one character at a time, keeping line and column.
class Utf8Walk {
 public:
  explicit Utf8Walk(std::string_view text) : text_(text) {}
  bool done() const { return at_ >= text_.size(); }
  DecodedChar next() {
    DecodedChar c = decodeUtf8(text_, at_);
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
  long line_ = 1, column_ = 1;           // of the next character
  long charLine_ = 1, charColumn_ = 1;   // of the last one
};

// A character that iconv takes and drops: it adds nothing, and is no
// problem either.
bool dropped(const DecodedChar& c) {
  if (!c.valid) return false;
  for (std::size_t i = 0; i < CP932_DROPPED_RANGES; ++i)
    if (c.code >= CP932_DROPPED[i][0] && c.code <= CP932_DROPPED[i][1]) return true;
  return false;
}

// The table's entry for c: its CP932 bytes, or CP932_UNDEFINED.
std::uint16_t cp932Of(const DecodedChar& c) {
  if (!c.valid || c.code >= CP932_ENCODE_TABLE_SIZE) return CP932_UNDEFINED;
  const auto* row = reinterpret_cast<const unsigned char*>(CP932_FROM_UNICODE_ROWS[c.code / CP932_ENCODE_ROW_SIZE]);
  std::size_t at = 2 * (c.code % CP932_ENCODE_ROW_SIZE);
  return static_cast<std::uint16_t>(row[at] << 8 | row[at + 1]);
}

void appendCp932(std::uint16_t bytes, std::string& out) {
  if (bytes >= 0x100) out += static_cast<char>(bytes >> 8);
  out += static_cast<char>(bytes & 0xFF);
}

}   // namespace

std::optional<EncodeProblem> firstInvalidUtf8(std::string_view utf8) {
  for (Utf8Walk walk(utf8); !walk.done();)
    if (!walk.next().valid) return walk.at(0);
  return std::nullopt;
}

std::vector<EncodeProblem> utf8ToCp932(std::string_view utf8, std::string& out) {
  std::vector<EncodeProblem> problems;
  out.reserve(out.size() + utf8.size());
  for (Utf8Walk walk(utf8); !walk.done();) {
    DecodedChar c = walk.next();
    std::uint16_t bytes = cp932Of(c);
    if (bytes != CP932_UNDEFINED) appendCp932(bytes, out);
    else if (!dropped(c)) problems.push_back(walk.at(c.valid ? c.code : 0));
  }
  return problems;
}

void utf8ToCp932Lossy(std::string_view utf8, std::string& out) {
  out.reserve(out.size() + utf8.size());
  for (Utf8Walk walk(utf8); !walk.done();) {
    DecodedChar c = walk.next();
    std::uint16_t bytes = cp932Of(c);
    if (bytes != CP932_UNDEFINED) appendCp932(bytes, out);
    else if (!dropped(c)) out += '?';
  }
}

std::vector<RemappedChar> remappedChars(std::string_view utf8) {
  std::vector<RemappedChar> remapped;
  // What each character of the plane shows as, worked out once a call:
  // a source repeats the few hundred characters it uses.
  constexpr char32_t UNKNOWN = 0xFFFFFFFF;
  std::vector<char32_t> shownAs;
  for (Utf8Walk walk(utf8); !walk.done();) {
    DecodedChar c = walk.next();
    // ASCII is itself in CP932, and beyond the plane CP932 holds nothing.
    if (!c.valid || c.code < 0x80 || c.code >= CP932_ENCODE_TABLE_SIZE) continue;
    if (shownAs.empty()) shownAs.assign(CP932_ENCODE_TABLE_SIZE, UNKNOWN);
    char32_t& shown = shownAs[c.code];
    if (shown == UNKNOWN) {
      shown = c.code;
      if (std::uint16_t bytes = cp932Of(c); bytes != CP932_UNDEFINED) {
        std::string form;
        appendCp932(bytes, form);
        DecodedChar back = decodeCp932(form.data(), form.size());
        if (back.valid) shown = back.code;
      }
    }
    if (shown != c.code) {
      EncodeProblem at = walk.at(c.code);
      std::string form;
      appendCp932(cp932Of(c), form);
      remapped.push_back({at.line, at.column, c.code, shown, form});
    }
  }
  return remapped;
}
