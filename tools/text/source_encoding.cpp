#include "tools/text/source_encoding.h"

#include <algorithm>

#include "cp932/decode.h"
#include "tools/text/display_text.h"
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

}  // namespace

GrammarText toCp932(std::string content, std::optional<SourceEncoding> forced) {
  GrammarText text{SourceEncoding::Cp932, {}, {}};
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
    std::string_view source = content;
    if (source.substr(0, UTF8_BOM.size()) == UTF8_BOM) source.remove_prefix(UTF8_BOM.size());
    text.problems = utf8ToCp932(source, text.cp932);
  } else {
    // ASCII alone is the same in both encodings.
    text.cp932 = std::move(content);
    text.validUtf8 = !bad;
    if (bad) text.firstBadUtf8Line = bad->line, text.firstBadUtf8Column = bad->column;
  }
  return text;
}

namespace {

// The character itself in UTF-8 output; Shift-JIS cannot hold it.
std::string shownChar(char32_t code, bool utf8Output) {
  std::string bytes;
  appendUtf8(code, bytes);
  return utf8Output ? bytes : escapedBytes(bytes);
}

std::string unencodable(char32_t code, bool utf8Output) {
  return "the character " + codePoint(code) + " \"" + shownChar(code, utf8Output) +
         "\" has no Shift-JIS (code page 932) form, so the program cannot show it; write another in its place";
}

std::string notUtf8(long morePlaces, long moreLines, EncodingAdvice advice) {
  std::string message = "bytes that are not UTF-8";
  if (morePlaces > 0) {
    message += " (and " + std::to_string(morePlaces) + (morePlaces == 1 ? " more such place, " : " more such places, ");
    message += moreLines == 0 ? std::string("on the same line)")
                              : "on " + std::to_string(moreLines) + (moreLines == 1 ? " more line)" : " more lines)");
  }
  message += "; save the file in UTF-8";
  if (advice == EncodingAdvice::WithOption) message += ", or give --encoding sjis for a Shift-JIS file";
  return message;
}

}  // namespace

std::vector<SourceFinding> sourceFindings(const GrammarText& text, bool utf8Output, EncodingAdvice advice) {
  std::vector<SourceFinding> findings;
  const EncodeProblem* lastBad = nullptr;
  long morePlaces = 0, moreLines = 0;
  for (const EncodeProblem& p : text.problems) {
    if (p.code != 0) {
      findings.push_back({p.line, p.column, unencodable(p.code, utf8Output), "unencodable"});
      continue;
    }
    // Bytes that are not UTF-8 side by side (an encoded surrogate, a run
    // of Shift-JIS) are one place.
    bool samePlace = lastBad != nullptr && p.line == lastBad->line && p.column == lastBad->column + 1;
    if (lastBad == nullptr) {
      findings.push_back({p.line, p.column, "", "invalid-utf8"});
    } else if (!samePlace) {
      ++morePlaces;
      moreLines += p.line != lastBad->line;
    }
    lastBad = &p;
  }
  for (SourceFinding& f : findings)
    if (f.message.empty()) f.message = notUtf8(morePlaces, moreLines, advice);
  return findings;
}
