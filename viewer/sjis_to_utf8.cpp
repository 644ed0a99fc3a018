#include "sjis_to_utf8.h"

#include <cerrno>
#include <cstring>

#include "cp932.h"

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);
constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";   // U+FFFD in UTF-8
// A field's byte count that cuts a character in two leaves its lead byte
// before the blank, line end or next field: the layout meant the field to
// end there, so the lead byte shows as the blank it stands in for.
constexpr char CUT_CHARACTER[] = " ";

// What the byte at bad, which iconv refused, shows as; left counts the
// bytes from bad on, at least 1.
const char* shownFor(const char* bad, std::size_t left) {
  bool cut = isLeadByte(static_cast<unsigned char>(bad[0])) &&
             (left < 2 || !isTrailByte(static_cast<unsigned char>(bad[1])));
  return cut ? CUT_CHARACTER : REPLACEMENT;
}

}  // namespace

SjisToUtf8::SjisToUtf8() : converter_(iconv_open("UTF-8", "CP932")) {}

SjisToUtf8::~SjisToUtf8() {
  if (ready()) iconv_close(converter_);
}

bool SjisToUtf8::ready() const { return converter_ != NO_CONVERTER; }

bool SjisToUtf8::feed(const char* sjis, std::size_t size, Utf8Sink sink, void* context) {
  while (size > 0) {
    std::size_t taken = size < STAGE_SIZE ? size : STAGE_SIZE;
    std::memcpy(stage_ + held_, sjis, taken);
    sjis += taken;
    size -= taken;
    std::size_t staged = held_ + taken;
    held_ = 0;
    if (!convertStage(staged, sink, context)) return false;
  }
  return true;
}

bool SjisToUtf8::finish(Utf8Sink sink, void* context) {
  if (held_ == 0) return true;
  held_ = 0;
  const char* shown = shownFor(stage_, 1);
  return sink(context, shown, std::strlen(shown));
}

// Converts the first size bytes of the stage. iconv stops at a byte it
// refuses (EILSEQ), at a character cut off by the end (EINVAL) and when
// the output is full (E2BIG); what it converted is passed on each time.
bool SjisToUtf8::convertStage(std::size_t size, Utf8Sink sink, void* context) {
  char* in = stage_;
  std::size_t inLeft = size;
  while (inLeft > 0) {
    char* out = output_;
    std::size_t outLeft = sizeof output_;
    std::size_t result = iconv(converter_, &in, &inLeft, &out, &outLeft);
    int failure = result == ICONV_FAILED ? errno : 0;
    if (out != output_ && !sink(context, output_, static_cast<std::size_t>(out - output_))) return false;
    if (failure == EINVAL && inLeft <= MAX_HELD) {
      std::memmove(stage_, in, inLeft);
      held_ = inLeft;
      return true;
    }
    if (failure != 0 && failure != E2BIG) {
      const char* shown = shownFor(in, inLeft);
      if (!sink(context, shown, std::strlen(shown))) return false;
      ++in;
      --inLeft;
    }
  }
  return true;
}
