// The findings of a UTF-8 source that cannot be converted, in natterix's
// words (apart from the rule, so that the build's converter compiles the
// two at once).
#include <string>

#include "cp932/utf8.h"
#include "tools/text/display_text.h"
#include "tools/text/source_encoding.h"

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

}   // namespace

std::vector<SourceFinding> sourceFindings(const GrammarText& text, bool utf8Output, EncodingAdvice advice) {
  std::vector<SourceFinding> findings;
  const EncodeProblem* lastBad = nullptr;
  long morePlaces = 0, moreLines = 0;
  for (const EncodeProblem& p : text.problems) {
    if (p.code != 0) {
      findings.push_back({p.line, p.column, unencodable(p.code, utf8Output), SourceProblem::Unencodable});
      continue;
    }
    // Bytes that are not UTF-8 side by side (an encoded surrogate, a run
    // of Shift-JIS) are one place.
    bool samePlace = lastBad != nullptr && p.line == lastBad->line && p.column == lastBad->column + 1;
    if (lastBad == nullptr) {
      findings.push_back({p.line, p.column, "", SourceProblem::InvalidUtf8});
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
