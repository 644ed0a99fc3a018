/*
 * Makes grammar bytes and code points readable in messages. quoted walks the text by whole
 * characters through decodeCp932, copies the printable ones unchanged and hands the rest to
 * escapedBytes.
 */
#include "tools/text/display_text.h"

#include <cstdio>

#include "cp932/decode.h"

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20, DELETE = 0x7F;

// The range test concerns single bytes only; a valid pair passes whatever its lead byte.
bool printable(const DecodedChar& c, unsigned char first) {
  return c.valid && (c.bytes == 2 || (first >= FIRST_PRINTABLE && first != DELETE));
}

}   // namespace

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    DecodedChar c = decodeCp932(text.data() + at, text.size() - at);
    // Counts bytes of text, not of the longer escaped output. A pair starting at offset 47 would
    // end at 49, past 48, so it is dropped whole.
    if (at + c.bytes > QUOTE_LIMIT) {
      out += "...";
      break;
    }
    auto first = static_cast<unsigned char>(text[at]);
    if (printable(c, first)) {
      out.append(text, at, c.bytes);
    } else {
      out += escapedBytes(text.substr(at, c.bytes));
    }
    at += c.bytes;
  }
  return out + "\"";
}

std::string hexBytes(const std::string& text) {
  std::string out;
  for (char c : text) {
    char buf[8];
    // The cast keeps a negative char from printing as more than two hex digits.
    std::snprintf(buf, sizeof buf, "%s0x%02X", out.empty() ? "" : " ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

std::string escapedBytes(const std::string& text) {
  std::string out;
  for (char c : text) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

std::string codePoint(char32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(code));
  return buf;
}
