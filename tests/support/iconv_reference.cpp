/*
 * Converts text through iconv converters that a static table keeps by encoding pair. Each
 * conversion resets its converter, then runs over the whole text in one call.
 */
#include "tests/support/iconv_reference.h"

#include <iconv.h>

#include <map>
#include <utility>

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// Opened once a pair (the tests convert every code point, the fuzz target
// every input), and closed when the process ends.
struct Converters {
  std::map<std::pair<std::string, std::string>, iconv_t> open;
  ~Converters() {
    for (auto& [pair, converter] : open)
      if (converter != NO_CONVERTER) iconv_close(converter);
  }
};

iconv_t converterFor(const char* from, const char* to) {
  static Converters converters;
  // A pair that iconv cannot open stays in the table as NO_CONVERTER, so it is not tried again.
  auto [at, added] = converters.open.try_emplace({from, to}, NO_CONVERTER);
  if (added) at->second = iconv_open(to, from);
  return at->second;
}

}   // namespace

std::optional<std::string> convert(const std::string& text, const char* from, const char* to) {
  iconv_t converter = converterFor(from, to);
  if (converter == NO_CONVERTER) return std::nullopt;
  // Returns the kept converter to its initial state, which an earlier text may have left changed.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string in = text;
  // Three bytes of input get room for 20; running out of room gives nullopt, not a cut text.
  std::string out(in.size() * 4 + 8, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}
