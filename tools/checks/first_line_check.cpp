// Why the first line is not the header line.

#include "cp932/utf8.h"
#include "grammar/markers.h"
#include "tools/checks/checks.h"
#include "tools/text/display_text.h"

namespace {

constexpr long HEADER_LINE_NUMBER = 1;

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The tests go from the narrowest case to the widest, and the last one takes whatever is left.
std::string whatIsWrong(const LoadedGrammar& loaded) {
  if (loaded.pieces().empty())
    return loaded.content().empty() ? "header line missing: the file is empty"
                                    : "header line missing: the file holds no text for the loader";
  const TracedPiece& first = loaded.pieces().front();
  const std::string expected(HEADER_TEXT);
  if (first.bytes == expected && !first.endsLine) return "header line has no line end: the file ends right after it";
  // The size test is needed because onlyBlanks is true for empty text: without it, the exact
  // header would count as having a trailing blank.
  if (first.bytes.compare(0, expected.size(), expected) == 0 && first.bytes.size() > expected.size() &&
      onlyBlanks(first.bytes.substr(expected.size())))
    return "header line has a trailing blank: " + quoted(std::string(first.bytes)) + " must end right after \"0\"";
  std::string found = "header line is other text: " + quoted(std::string(first.bytes)) + ", not " + quoted(expected);
  // substr stops at the end of the text, so a first line shorter than the mark simply compares
  // unequal.
  if (first.bytes.substr(0, UTF8_BOM.size()) == UTF8_BOM) found += " (it begins with a UTF-8 byte-order mark)";
  return found;
}

}   // namespace

// Adds a finding without testing anything, so it must run only after a failed load.
void checkFirstLine(const LoadedGrammar& loaded, FindingList& out) {
  out.add(HEADER_LINE_NUMBER, FindingKind::Header, whatIsWrong(loaded));
}
