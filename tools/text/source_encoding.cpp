#include "tools/text/source_encoding.h"

#include <algorithm>

#include "cp932/decode.h"
#include "cp932/utf8.h"

namespace {

bool holdsNonAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The first lines of text, each with its line feed.
std::string_view firstLines(const std::string& text, long lines) {
  std::size_t end = 0;
  for (long l = 0; l < lines; ++l) {
    std::size_t feed = text.find('\n', end);
    if (feed == std::string::npos) return text;
    end = feed + 1;
  }
  return std::string_view(text).substr(0, end);
}

}   // namespace

GrammarText toCp932(std::string content, std::optional<SourceEncoding> forced) {
  GrammarText text{SourceEncoding::Cp932, {}, {}, {}};
  std::optional<EncodeProblem> bad = firstInvalidUtf8(content);
  bool wide = holdsNonAscii(content);
  SourceEncoding guess = wide && !bad ? SourceEncoding::Utf8 : SourceEncoding::Cp932;
  if (bad && !forced) {
    // UTF-8 wins only if Shift-JIS fails on an earlier line, so only those
    // lines are read as Shift-JIS: a Shift-JIS file fails UTF-8 within its
    // first lines of text, and this costs little.
    std::string_view before = firstLines(content, bad->line - 1);
    if (firstInvalidCp932(before) < before.size()) guess = SourceEncoding::Utf8;
  }
  text.encoding = forced.value_or(guess);
  if (text.encoding == SourceEncoding::Utf8 && wide) {
    // A byte-order mark says UTF-8 and is no text of the grammar.
    text.problems = utf8ToCp932(withoutBom(content), text.cp932);
    text.remapped = remappedChars(withoutBom(content));
  } else {
    // ASCII alone is the same in both encodings.
    text.cp932 = std::move(content);
    text.validUtf8 = !bad;
    if (bad) text.firstBadUtf8Line = bad->line, text.firstBadUtf8Column = bad->column;
  }
  return text;
}
