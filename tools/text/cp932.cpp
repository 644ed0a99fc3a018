#include "cp932.h"

#include <cerrno>
#include <iconv.h>

namespace {

constexpr unsigned char LEAD_LOW_FIRST = 0x81, LEAD_LOW_LAST = 0x9F;
constexpr unsigned char LEAD_HIGH_FIRST = 0xE0, LEAD_HIGH_LAST = 0xFC;
constexpr unsigned char TRAIL_FIRST = 0x40, TRAIL_LAST = 0xFC, NOT_TRAIL = 0x7F;
constexpr std::size_t UTF8_CHUNK = 256;

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// The converters of the run, each opened on first use and kept to the end.
iconv_t toWide() {
  static iconv_t cd = iconv_open("WCHAR_T", "CP932");
  return cd;
}

iconv_t toUtf8() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

bool convertOne(const char* text, std::size_t bytes, char32_t& code) {
  iconv_t cd = toWide();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  wchar_t out[2];
  char* in = const_cast<char*>(text);
  std::size_t inLeft = bytes;
  char* to = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      outLeft != sizeof out - sizeof(wchar_t))
    return false;
  code = static_cast<char32_t>(out[0]);
  return true;
}

}  // namespace

bool isLeadByte(unsigned char lead) {
  return (lead >= LEAD_LOW_FIRST && lead <= LEAD_LOW_LAST) || (lead >= LEAD_HIGH_FIRST && lead <= LEAD_HIGH_LAST);
}

bool isTrailByte(unsigned char c) { return c >= TRAIL_FIRST && c <= TRAIL_LAST && c != NOT_TRAIL; }

bool cp932Available() { return toWide() != NO_CONVERTER && toUtf8() != NO_CONVERTER; }

Cp932Char decodeCp932(const char* text, std::size_t left) {
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t bytes = isLeadByte(lead) && left >= 2 ? 2 : 1;
  char32_t code = 0;
  if (convertOne(text, bytes, code)) return {bytes, true, code};
  if (bytes == 2 && !isTrailByte(static_cast<unsigned char>(text[1]))) bytes = 1;
  return {bytes, false, 0};
}

std::string cp932ToUtf8(const std::string& text, const std::string& replacement) {
  iconv_t cd = toUtf8();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char chunk[UTF8_CHUNK];
    char* to = chunk;
    std::size_t outLeft = sizeof chunk;
    std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    out.append(chunk, static_cast<std::size_t>(to - chunk));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // An invalid or cut sequence: replace it and go on behind it.
    Cp932Char bad = decodeCp932(in, inLeft);
    for (std::size_t i = 0; i < bad.bytes; ++i) out += replacement;
    in += bad.bytes;
    inLeft -= bad.bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::size_t firstInvalidCp932(std::string_view text) {
  iconv_t cd = toUtf8();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char chunk[UTF8_CHUNK * 16];
    char* to = chunk;
    std::size_t outLeft = sizeof chunk;
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) break;
  }
  return text.size() - inLeft;
}
