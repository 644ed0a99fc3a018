#include "tests/support/screen_reference.h"

#include <optional>

#include "tests/support/iconv_reference.h"

namespace {

const std::string REPLACEMENT = "\xEF\xBF\xBD";   // U+FFFD

// The byte ranges as Shift-JIS defines them, written here apart from
// cp932/layout.h, which the reference must not share.
bool leadInModel(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool trailInModel(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The one code point iconv decodes bytes to, or nullopt when it refuses
// them (or gives anything but one code point).
std::optional<char32_t> iconvCode(const std::string& bytes) {
  std::optional<std::string> wide = convert(bytes, "CP932", "UTF-32BE");
  if (!wide || wide->size() != 4) return std::nullopt;
  char32_t code = 0;
  for (char c : *wide) code = code << 8 | static_cast<unsigned char>(c);
  return code;
}

}   // namespace

DecodedChar referenceChar(const std::string& text) {
  auto lead = static_cast<unsigned char>(text[0]);
  bool pair = leadInModel(lead) && text.size() >= 2;
  std::optional<char32_t> code = iconvCode(text.substr(0, pair ? 2 : 1));
  if (code) return {pair ? 2u : 1u, true, *code};
  return {pair && trailInModel(static_cast<unsigned char>(text[1])) ? 2u : 1u, false, 0};
}

Walked referenceWalk(const std::string& text) {
  Walked w{"", text.size()};
  for (std::size_t at = 0; at < text.size();) {
    DecodedChar c = referenceChar(text.substr(at, 2));
    if (c.valid) {
      w.screen += *convert(text.substr(at, c.bytes), "CP932", "UTF-8");
      at += c.bytes;
      continue;
    }
    if (w.firstInvalid == text.size()) w.firstInvalid = at;
    bool cut = leadInModel(static_cast<unsigned char>(text[at])) &&
               (at + 1 == text.size() || !trailInModel(static_cast<unsigned char>(text[at + 1])));
    w.screen += cut ? " " : REPLACEMENT;
    ++at;
  }
  return w;
}
