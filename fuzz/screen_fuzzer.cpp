// The screen decoder on arbitrary bytes, against the iconv reference walk:
// the whole text fed at once and fed in pieces (their sizes taken from the
// first byte, so that pieces of every size meet the decoder's blocks) show
// exactly as the reference shows them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cp932/screen_decoder.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/screen_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string want = referenceWalk(text).screen;
  FUZZ_CHECK(screenUtf8(text) == want);
  ScreenDecoder decoder;
  std::string shown;
  for (std::size_t at = 0; at < text.size(); at += piece) decoder.feed(std::string_view(text).substr(at, piece), shown);
  decoder.finish(shown);
  FUZZ_CHECK(shown == want);
  return 0;
}
