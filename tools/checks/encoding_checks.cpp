// Bytes that are not Shift-JIS, and characters that skew the screen.
#include "cp932/decode.h"
#include "grammar/expansion_syntax.h"
#include "grammar/markers.h"
#include "tools/checks/checks.h"
#include "tools/text/display_text.h"
#include "tools/text/east_asian_width.h"

namespace {

// The bytes of the line that are not Shift-JIS, as the finding quotes
// them; empty when the line is valid.
std::string firstInvalid(const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    DecodedChar c = decodeCp932(bytes.data() + at, bytes.size() - at);
    if (!c.valid) return "the bytes " + hexBytes(bytes.substr(at, c.bytes)) + " at byte " + std::to_string(at + 1);
    at += c.bytes;
  }
  return "";
}

// One finding for the whole file, at its first bad line: a file in another
// encoding would otherwise get one on almost every line.
void checkValid(const LoadedGrammar& loaded, FindingList& out) {
  // Valid throughout, so valid on every line: a line feed is never the
  // second byte of a character, so lines begin and end between characters.
  // Most files are, and need no walk by lines then.
  if (firstInvalidCp932(loaded.content()) == loaded.content().size()) return;
  long firstLine = 0, moreLines = 0;
  std::string first;
  for (const LineSpan& span : loaded.lines()) {
    if (loaded.pieces()[span.first].kind == PieceKind::Header) continue;
    std::string bad = firstInvalid(loaded.lineBytes(span));
    if (bad.empty()) continue;
    if (firstLine == 0) firstLine = span.line, first = bad;
    else ++moreLines;
  }
  if (firstLine == 0) return;
  std::string message = first + " are not valid Shift-JIS (code page 932)";
  if (moreLines > 0) message += ", nor are bytes on " + std::to_string(moreLines) + " more lines";
  const GrammarText& source = loaded.source();
  if (source.validUtf8) message += "; the file is valid UTF-8: read it as UTF-8 (leave out --encoding sjis)";
  else
    message += "; nor is the file UTF-8 (line " + std::to_string(source.firstBadUtf8Line) + ", column " +
               std::to_string(source.firstBadUtf8Column) + "): it is in neither encoding";
  out.add(firstLine, FindingKind::InvalidCp932, message);
}

// Each line of a UTF-8 source with characters stored as another's form:
// one finding, at the first of them.
void checkRemapped(const LoadedGrammar& loaded, FindingList& out) {
  const std::vector<RemappedChar>& remapped = loaded.source().remapped;
  for (std::size_t i = 0; i < remapped.size();) {
    const RemappedChar& first = remapped[i];
    std::size_t more = 0;
    while (++i < remapped.size() && remapped[i].line == first.line) ++more;
    std::string message = "the " + codePoint(first.typed) + " written here is stored as " + hexBytes(first.form) +
                          ", which the screen shows as " + quoted(first.form) + " (" + codePoint(first.shown) + ")";
    if (more > 0) message += " (and " + std::to_string(more) + " more on this line)";
    out.add({first.line, FindingKind::Remapped, message, first.column, {}, {}});
  }
}

// What the author wrote for a character shown as code on line: the
// character itself, or the one a UTF-8 source gave that is stored as it.
char32_t writtenAs(const LoadedGrammar& loaded, long line, char32_t code) {
  for (const RemappedChar& r : loaded.source().remapped)
    if (r.line == line && r.shown == code) return r.typed;
  return code;
}

void checkWidth(const LoadedGrammar& loaded, const TracedPiece& piece, FindingList& out) {
  std::string_view text = piece.textView();
  std::string_view first;
  char32_t firstCode = 0;
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    DecodedChar c = decodeCp932(text.data() + at, text.size() - at);
    if (c.valid && c.bytes == 2 && isAmbiguousWidth(c.code)) {
      if (count++ == 0) {
        first = text.substr(at, 2);
        firstCode = c.code;
      }
    }
    at += c.bytes;
  }
  if (count == 0) return;
  char32_t written = writtenAs(loaded, piece.line, firstCode);
  std::string named = codePoint(firstCode);
  if (written != firstCode) named += ", from the " + codePoint(written) + " written";
  std::string message = quoted(std::string(first)) + " (" + named +
                        ") takes two bytes but a modern terminal draws it one column wide, which skews the screen's "
                        "columns";
  if (count > 1) message += " (and " + std::to_string(count - 1) + " more in this alternative)";
  out.add(piece.line, FindingKind::AmbiguousWidth, message);
}

bool isPlainText(const TracedPiece& piece) {
  if (piece.kind != PieceKind::Alternative || !piece.stored) return false;
  // Only the head tells an expansion; no copy of the whole piece.
  std::string_view text = piece.textView();
  char head[MARKER_BYTES + 1] = {};
  text.copy(head, MARKER_BYTES);
  return !isExpansion(head);
}

}   // namespace

void checkEncoding(const CheckInput& in, FindingList& out) {
  const LoadedGrammar& loaded = in.loaded;
  // A UTF-8 source was converted character by character: its problems are
  // the reader's to tell, and what was loaded is valid.
  if (loaded.source().encoding == SourceEncoding::Cp932) checkValid(loaded, out);
  checkRemapped(loaded, out);
  for (const TracedPiece& piece : loaded.pieces())
    if (isPlainText(piece)) checkWidth(loaded, piece, out);
}
