/*
 * Decodes code page 932 by table lookup, one character at a time. decodeCp932 reads text[0]
 * unconditionally, so left must be at least 1; it consumes at least one byte even when invalid,
 * which is what moves the loops of its callers forward.
 */
#include "cp932.h"

#include <cstdint>

#include "cp932_decode_table.inc"
#include "utf8_char.h"

namespace {

constexpr std::uint16_t UNDEFINED = 0xFFFF;

}  // namespace

bool isLeadByte(unsigned char lead) { return cp932IsLead(lead); }

bool isTrailByte(unsigned char c) { return cp932InTrailSpan(c) && c != CP932_NOT_TRAIL; }

Cp932Char decodeCp932(const char* text, std::size_t left) {
  auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte with nothing after it is looked up as a single byte, so text[1] is not read past
  // the end.
  if (!isLeadByte(lead) || left < 2) {
    std::uint16_t code = CP932_SINGLE_TO_UNICODE[lead];
    if (code == UNDEFINED) return {1, false, 0};
    return {1, true, code};
  }
  auto trail = static_cast<unsigned char>(text[1]);
  std::uint16_t code =
      cp932InTrailSpan(trail) ? CP932_DOUBLE_TO_UNICODE[cp932LeadRow(lead)][trail - CP932_TRAIL_FIRST] : UNDEFINED;
  if (code != UNDEFINED) return {2, true, code};
  // After a bad pair, a byte that cannot be a trail is left for the next call: in 0x81 0x0A the
  // line feed survives.
  return {isTrailByte(trail) ? std::size_t{2} : std::size_t{1}, false, 0};
}

std::string cp932ToUtf8(const std::string& text, const std::string& replacement) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t at = 0; at < text.size();) {
    Cp932Char c = decodeCp932(text.data() + at, text.size() - at);
    if (c.valid) {
      appendUtf8(c.code, out);
    } else {
      for (std::size_t i = 0; i < c.bytes; ++i) out += replacement;
    }
    at += c.bytes;
  }
  return out;
}

std::size_t firstInvalidCp932(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    Cp932Char c = decodeCp932(text.data() + at, text.size() - at);
    if (!c.valid) break;
    at += c.bytes;
  }
  return at;
}
