/*
 * Decodes CP932 through lookup tables, one character per call; firstInvalidCp932 steps by the byte
 * counts returned and yields the text's size when all of it is valid.
 */
#include "cp932/decode.h"

#include <cstdint>

#include "cp932/tables.h"

bool isLeadByte(unsigned char lead) { return cp932IsLead(lead); }

bool isTrailByte(unsigned char c) { return cp932IsTrail(c); }

DecodedChar decodeCp932(const char* text, std::size_t left) {
  auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte at the very end is looked up as a single byte, so text[1] is not read.
  if (!isLeadByte(lead) || left < 2) {
    std::uint16_t code = CP932_SINGLE_TO_UNICODE[lead];
    if (code == CP932_UNDEFINED) return {1, false, 0};
    return {1, true, code};
  }
  auto trail = static_cast<unsigned char>(text[1]);
  std::uint16_t code = cp932InTrailSpan(trail) ? CP932_DOUBLE_TO_UNICODE[cp932LeadRow(lead)][trail - CP932_TRAIL_FIRST]
                                               : CP932_UNDEFINED;
  if (code != CP932_UNDEFINED) return {2, true, code};
  // A byte that cannot be a trail is left to be decoded afresh.
  return {isTrailByte(trail) ? std::size_t{2} : std::size_t{1}, false, 0};
}

std::size_t firstInvalidCp932(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    DecodedChar c = decodeCp932(text.data() + at, text.size() - at);
    if (!c.valid) break;
    at += c.bytes;
  }
  return at;
}
