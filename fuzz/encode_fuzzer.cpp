// The CP932 encoder on arbitrary bytes as a UTF-8 source, against the
// system's iconv: where it finds no problem its output is exactly iconv's,
// where it finds one iconv refuses the text too, and the first bytes that
// are not UTF-8 are where the encoder tells them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cp932/encode.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/iconv_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string out;
  std::vector<EncodeProblem> problems = utf8ToCp932(text, out);
  std::optional<std::string> reference = convert(text, "UTF-8", "CP932");
  if (problems.empty()) {
    FUZZ_CHECK(reference.has_value());
    FUZZ_CHECK(*reference == out);
  } else {
    FUZZ_CHECK(!reference.has_value());
  }
  std::optional<EncodeProblem> first = firstInvalidUtf8(text);
  const EncodeProblem* firstBad = nullptr;
  for (const EncodeProblem& p : problems)
    if (p.code == 0 && firstBad == nullptr) firstBad = &p;
  FUZZ_CHECK(first.has_value() == (firstBad != nullptr));
  if (first) FUZZ_CHECK(first->line == firstBad->line && first->column == firstBad->column);
  for (const EncodeProblem& p : problems) FUZZ_CHECK(p.line >= 1 && p.column >= 1);
  return 0;
}
