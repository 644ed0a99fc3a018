// Bytes that are not Shift-JIS, and characters that skew the screen.
#include <cstdio>

#include "checks.h"
#include "cp932.h"
#include "display_text.h"
#include "east_asian_width.h"
#include "expansion_syntax.h"

namespace {

std::string codePoint(char32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(code));
  return buf;
}

void checkValid(long line, const std::string& bytes, FindingList& out) {
  for (std::size_t at = 0; at < bytes.size();) {
    Cp932Char c = decodeCp932(bytes.data() + at, bytes.size() - at);
    if (!c.valid) {
      std::string message = "the bytes " + hexBytes(bytes.substr(at, c.bytes)) + " at byte " + std::to_string(at + 1) +
                            " are not valid Shift-JIS (code page 932)";
      if (looksLikeUtf8(bytes)) message += "; the line is valid UTF-8: was the file saved in UTF-8?";
      out.add(line, FindingKind::InvalidSjis, message);
      return;
    }
    at += c.bytes;
  }
}

void checkWidth(const TracedPiece& piece, FindingList& out) {
  std::string text = piece.text();
  std::string first;
  char32_t firstCode = 0;
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    Cp932Char c = decodeCp932(text.data() + at, text.size() - at);
    if (c.valid && c.bytes == 2 && isAmbiguousWidth(c.code)) {
      if (count++ == 0) {
        first = text.substr(at, 2);
        firstCode = c.code;
      }
    }
    at += c.bytes;
  }
  if (count == 0) return;
  std::string message = quoted(first) + " (" + codePoint(firstCode) +
                        ") takes two bytes but a modern terminal draws it one column wide, which skews the screen's "
                        "columns";
  if (count > 1) message += " (and " + std::to_string(count - 1) + " more in this alternative)";
  out.add(piece.line, FindingKind::AmbiguousWidth, message);
}

bool isPlainText(const TracedPiece& piece) {
  return piece.kind == PieceKind::Alternative && piece.stored && !isExpansion(piece.text().c_str());
}

}  // namespace

void checkEncoding(const CheckInput& in, FindingList& out) {
  const LoadedGrammar& loaded = in.loaded;
  for (const LineSpan& span : loaded.lines())
    if (loaded.pieces()[span.first].kind != PieceKind::Header) checkValid(span.line, loaded.lineBytes(span), out);
  for (const TracedPiece& piece : loaded.pieces())
    if (isPlainText(piece)) checkWidth(piece, out);
}
