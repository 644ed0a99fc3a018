#include "tools/text/cp932_chars.h"

#include "cp932/decode.h"

namespace {

constexpr std::string_view FULL_WIDTH_BLANK = "\x81\x40";

// Bytes of the character that begins at `at`.
std::size_t characterBytes(std::string_view text, std::size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Bytes of the blank that begins at `at`, or 0.
std::size_t blankAt(std::string_view text, std::size_t at) {
  if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) return 1;
  return text.substr(at, FULL_WIDTH_BLANK.size()) == FULL_WIDTH_BLANK ? FULL_WIDTH_BLANK.size() : 0;
}

}   // namespace

std::vector<bool> characterStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t at = 0;; at += characterBytes(text, at)) {
    starts[at] = true;
    if (at == text.size()) return starts;
  }
}

bool cutsCharacter(std::string_view text, std::size_t bytes) {
  std::size_t at = 0;
  while (at < bytes && at < text.size()) at += characterBytes(text, at);
  return at > bytes;
}

std::size_t leadingBlanks(std::string_view text) {
  std::size_t at = 0;
  while (std::size_t blank = blankAt(text, at)) at += blank;
  return at;
}

std::size_t trailingBlanks(std::string_view text) {
  // Whole characters only: 0x81 0x40 may also be the second byte of one
  // character and an ASCII '@'.
  std::size_t blanksFrom = 0;
  for (std::size_t at = 0; at < text.size(); at += characterBytes(text, at))
    if (blankAt(text, at) == 0) blanksFrom = at + characterBytes(text, at);
  return text.size() - blanksFrom;
}

std::string_view withoutBlanks(std::string_view text) {
  std::size_t begin = leadingBlanks(text);
  if (begin == text.size()) return {};
  return text.substr(begin, text.size() - begin - trailingBlanks(text));
}
