#include "line/screen_out.h"

#include <algorithm>

namespace {
// Converted in slices of this size, so that the decoder's output has room
// on the stack.
constexpr std::size_t SLICE = 512;
}   // namespace

void ScreenOut::appendWithCrLf(const char* text, std::size_t size, std::string& out) {
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') out.push_back('\r');
    out.push_back(text[i]);
  }
}

void ScreenOut::feed(const char* sjis, std::size_t size, std::string& out) {
  if (!utf8_) {
    appendWithCrLf(sjis, size, out);
    return;
  }
  char shown[ScreenDecoder::room(SLICE)];
  for (std::size_t at = 0; at < size; at += SLICE) {
    std::size_t slice = std::min(SLICE, size - at);
    appendWithCrLf(shown, decoder_.feed(sjis + at, slice, shown), out);
  }
}

void ScreenOut::finish(std::string& out) {
  if (!utf8_) return;
  char shown[ScreenDecoder::room(0)];
  appendWithCrLf(shown, decoder_.finish(shown), out);
}
