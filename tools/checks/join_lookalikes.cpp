#include "tools/checks/join_lookalikes.h"

#include <cstring>

#include "tools/text/cp932_chars.h"

namespace {

// What may be typed for the join marker: the ASCII '+', and the full-width
// kanji ten, box-drawing cross and dagger.
constexpr const char* JOIN_LOOKALIKES[] = {"+", "\x8F\x5C", "\x84\xAB", "\x81\xF5"};

}   // namespace

std::vector<std::string> lookalikeParts(const std::string& piece, const char*& used) {
  std::vector<bool> starts = characterStarts(piece);
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < piece.size(); ++at) {
    if (!starts[at]) continue;
    for (const char* lookalike : JOIN_LOOKALIKES) {
      std::size_t length = std::strlen(lookalike);
      if (piece.compare(at, length, lookalike) != 0) continue;
      parts.push_back(piece.substr(begin, at - begin));
      used = lookalike;
      begin = at + length;
      at = begin - 1;
      break;
    }
  }
  parts.push_back(piece.substr(begin));
  return parts;
}
