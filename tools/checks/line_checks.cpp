// Lines as the loader cut and sorted them.
#include <algorithm>
#include <cstring>
#include <set>

#include "grammar/markers.h"
#include "strutil/su.h"
#include "tools/checks/checks.h"
#include "tools/checks/join_lookalikes.h"
#include "tools/text/cp932_chars.h"
#include "tools/text/display_text.h"

namespace {

// Single-byte characters, so each can be compared with one byte of the text, unlike the markers
// below, which are strings compared over MARKER_BYTES bytes.
constexpr char CARRIAGE_RETURN = '\r';
constexpr char CTRL_Z = 0x1A;
constexpr char ASCII_COMMENT = ';';
constexpr char ASCII_RULE = '@';
constexpr const char* MARKERS[] = {COMMENT_MARKER, RULE_MARKER, EXPANSION_MARKER};
// What may be typed for the expansion marker: the ASCII '=', and the
// full-width signs "nearly equal" and "identical to".
constexpr const char* EXPANSION_LOOKALIKES[] = {"=", "\x81\xE0", "\x81\xDF"};

long lineOf(const std::string& content, std::size_t at) {
  return 1 + static_cast<long>(std::count(content.begin(), content.begin() + static_cast<long>(at), '\n'));
}

// A text shorter than the prefix compares unequal, so callers need no length test.
bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

const char* kindName(PieceKind kind) {
  switch (kind) {
    case PieceKind::Comment:
      return "a comment";
    case PieceKind::RuleHeader:
      return "a rule header";
    case PieceKind::Empty:
      return "an empty line";
    default:
      return "an alternative";
  }
}

// Adds at most one finding for a line, however many pieces it came in. at holds the offset where
// the current piece begins, so from the second non-empty piece on it is the place of a cut. Pieces
// of 511, 511 and 178 bytes give cuts at offsets 511 and 1022, three parts and a total of 1200
// bytes.
void checkLongLine(const LoadedGrammar& loaded, const LineSpan& span, FindingList& out) {
  std::size_t parts = 0, at = 0, laterSplits = 0;
  long column = 0;
  std::string first, later, rest, line;
  std::vector<bool> starts;
  for (std::size_t i = span.first; i < span.first + span.count; ++i) {
    const TracedPiece& piece = loaded.pieces()[i];
    // The line feed of a line of exactly 511 bytes comes as an empty piece,
    // which changes nothing.
    if (piece.bytes.empty()) continue;
    // The whole line is fetched and its character starts marked once, and only for a line that was
    // cut.
    if (++parts == 2) {
      line = loaded.lineBytes(span);
      starts = characterStarts(line);
    }
    if (parts >= 2) {
      // Columns in characters, as an editor counts them in either encoding.
      bool inside = !starts[at];
      // Counts the characters that begin before the cut. If the cut falls inside a character, that
      // one is already counted and before is its column; otherwise the next character begins at
      // the cut, in column before + 1. After 510 ASCII characters, a double-byte character cut at
      // offset 511 is in column 511; after 511 ASCII characters the cut is before column 512.
      long before = static_cast<long>(std::count(starts.begin(), starts.begin() + static_cast<long>(at), true));
      std::string character = inside ? quoted(line.substr(at - 1, 2)) : "";
      if (parts == 2) {
        column = inside ? before : before + 1;
        first = inside ? "inside " + character + " at column " + std::to_string(column) + ", a byte on each side"
                       : "before column " + std::to_string(column);
      } else if (inside && laterSplits++ == 0) {
        later = "; a later cut splits " + character + " at column " + std::to_string(before);
      }
    }
    // A piece after a cut is read afresh, so the tail of a line can turn into a comment or even
    // begin a rule. Tails read as alternatives are not listed.
    if (piece.continued && piece.kind != PieceKind::Alternative)
      rest += "; the piece from byte " + std::to_string(at + 1) + " is read as " + kindName(piece.kind);
    at += piece.bytes.size();
  }
  if (parts < 2) return;
  // The first later split is spelled out and the others are only counted: three of them give "(and
  // 2 more cuts split a character)".
  if (laterSplits > 1) later += " (and " + std::to_string(laterSplits - 1) + " more cuts split a character)";
  Finding finding{span.line,
                  FindingKind::LongLine,
                  "line of " + std::to_string(at) + " bytes is longer than " + std::to_string(LINE_SIZE - 1) +
                      ": the loader cuts it into " + std::to_string(parts) +
                      " pieces, each read as a line of its own, the first cut after byte " +
                      std::to_string(LINE_SIZE - 1) + ", " + first + later + rest,
                  column,
                  {},
                  {}};
  out.add(std::move(finding));
}

// Searches each piece on its own, because a NUL hides only the rest of its own piece. start holds
// the bytes of the earlier pieces and turns an offset into a one-based byte of the line: offset 10
// in a second piece, after 511 bytes, is byte 522. Only the first NUL of a piece is reported,
// since its range covers any later ones.
void checkNul(const LoadedGrammar& loaded, const LineSpan& span, FindingList& out) {
  std::size_t start = 0;
  for (std::size_t i = span.first; i < span.first + span.count; ++i) {
    const TracedPiece& piece = loaded.pieces()[i];
    std::size_t nul = piece.bytes.find('\0');
    if (nul != std::string::npos)
      out.add(span.line, FindingKind::Nul,
              "NUL byte at byte " + std::to_string(start + nul + 1) + ": the loader ignores bytes " +
                  std::to_string(start + nul + 1) + " to " + std::to_string(start + piece.bytes.size()) +
                  " of the line");
    start += piece.bytes.size();
  }
}

void checkCtrlZ(const LoadedGrammar& loaded, FindingList& out) {
  if (!loaded.stoppedAtCtrlZ()) return;
  const std::string& content = loaded.content();
  std::size_t at = content.find(CTRL_Z);
  // Relies on the test of stoppedAtCtrlZ above, since at must be a real offset here. In 100 bytes
  // with the Ctrl-Z at offset 89, 10 bytes are lost; a Ctrl-Z that is the last byte loses nothing
  // and is not reported.
  std::size_t after = content.size() - at - 1;
  if (after == 0) return;
  out.add(
      lineOf(content, at), FindingKind::CtrlZ,
      "Ctrl-Z (0x1A) ends the file for the loader: the " + std::to_string(after) + " bytes after it are never read");
}

// One walk over the bytes the loader reads, counting lines as it goes.
void checkLoneCarriageReturns(const LoadedGrammar& loaded, FindingList& out) {
  const std::string& content = loaded.content();
  // Without a Ctrl-Z, find returns npos and the minimum is the size of the content.
  std::size_t end = std::min(content.find(CTRL_Z), content.size());
  long line = 1, lastReported = 0;
  for (std::size_t at = 0; at < end; ++at) {
    if (content[at] == '\n') ++line;
    if (content[at] != CARRIAGE_RETURN) continue;
    // A run of carriage returns counts as one.
    std::size_t next = std::min(content.find_first_not_of(CARRIAGE_RETURN, at), end);
    // Stays on the last carriage return of the run, so that the loop's own step lands on next and
    // a line feed there still raises the line count.
    at = next - 1;
    // A run before a line feed, or at the end of what is read, is not inside a line: "a\r\r\n"
    // gives nothing, while "a\rb\rc" gives one finding, as a line is reported once.
    if (next == end || content[next] == '\n' || line == lastReported) continue;
    lastReported = line;
    out.add(line, FindingKind::LoneCr,
            "carriage return inside the line: the loader drops it and reads the text on both sides as one line");
  }
}

// The names that some expansion piece spells, and the names of the rules.
std::set<std::string, std::less<>> knownNames(const ExpansionModel& model) {
  // The transparent comparison lets checkAscii look up a char buffer without building a string.
  std::set<std::string, std::less<>> names;
  for (int r = 0; r < model.ruleCount(); ++r) {
    names.insert(model.name(r));
    for (const ModelAlternative& alternative : model.alternatives(r))
      for (const ModelPiece& piece : alternative.pieces) names.emplace(alternative.name(piece));
  }
  return names;
}

// True when text, cut as the generator cuts an expansion (at the join
// marker) and each piece as the piece checks cut it (at the join marker's
// look-alikes), has a part that names a rule.
bool namesARule(const Natterix& grammar, const std::string& text) {
  // Each round takes the text up to the next join marker, or the rest when there is none. Empty
  // parts are skipped, so a doubled or trailing marker never counts as a name.
  for (std::size_t begin = 0;;) {
    std::size_t join = text.find(JOIN_MARKER, begin);
    const char* used = nullptr;
    for (const std::string& part :
         lookalikeParts(text.substr(begin, join == std::string::npos ? join : join - begin), used))
      if (!part.empty() && grammar.find(part.c_str()) >= 0) return true;
    if (join == std::string::npos) return false;
    begin = join + MARKER_BYTES;
  }
}

// Checks the start of a line that was read as an alternative. The tests are independent, so one
// line can give several findings, such as an orphan that also begins with ';'. Both references are
// kept, so the input and the list must outlive the object.
class LineStartChecks {
 public:
  LineStartChecks(const CheckInput& in, FindingList& out) : in_(in), out_(out) {}

  void check(const TracedPiece& piece, bool beforeFirstHeader) {
    std::string text = piece.text();
    if (beforeFirstHeader)
      out_.add(piece.line, FindingKind::Orphan, "text before the first rule header belongs to no rule and is ignored");
    checkAscii(piece.line, text, beforeFirstHeader);
    checkBlankBeforeMarker(piece.line, text);
    checkExpansionLookalike(piece.line, text);
  }

 private:
  void checkAscii(long line, const std::string& text, bool beforeFirstHeader) {
    if (!text.empty() && text[0] == ASCII_COMMENT)
      out_.add(line, FindingKind::AsciiMarker,
               "line begins with the ASCII ';': it is text, not a comment (a comment begins with \"" +
                   std::string(COMMENT_MARKER) + "\")");
    if (text.empty() || text[0] != ASCII_RULE) return;
    char name[NAME_LEN + 1];
    // Cut to NAME_LEN bytes, as the loader cuts the name of a rule, so that an overlong name can
    // still match the rule's entry in the set.
    su_ncpy(name, text.c_str() + 1, NAME_LEN);
    // After the first header a leading '@' may be ordinary text, so it is reported only before a
    // name that is in use. Before the first header it is reported whatever follows, and the set is
    // not even gathered.
    if (!beforeFirstHeader && names().count(name) == 0) return;
    out_.add(line, FindingKind::AsciiMarker,
             "line begins with the ASCII '@': it is text, not a rule header (a rule header begins with \"" +
                 std::string(RULE_MARKER) + "\")");
  }

  void checkBlankBeforeMarker(long line, const std::string& text) {
    // Text made of blanks alone is harmless below: comparing at its very end matches no marker.
    std::size_t blanks = leadingBlanks(text);
    if (blanks == 0) return;
    for (const char* marker : MARKERS)
      if (text.compare(blanks, MARKER_BYTES, marker) == 0)
        out_.add(line, FindingKind::BlankMarker,
                 "a blank before \"" + std::string(marker) + "\" at the start of the line makes it plain text");
  }

  void checkExpansionLookalike(long line, const std::string& text) {
    for (const char* lookalike : EXPANSION_LOOKALIKES) {
      // The look-alike may simply open a phrase, so a rule name must follow: "=abc" is reported
      // only if abc, or a part of it between joins, is a rule.
      if (!startsWith(text, lookalike) || !namesARule(in_.loaded.grammar(), text.substr(std::strlen(lookalike))))
        continue;
      out_.add(line, FindingKind::LookalikeMarker,
               "line begins with " + quoted(lookalike) + " before rule names: an expansion begins with \"" +
                   std::string(EXPANSION_MARKER) + "\", so this is plain text");
      return;
    }
  }

  const CheckInput& in_;
  FindingList& out_;
  // Gathered the first time a line begins with '@': most grammars have none.
  const std::set<std::string, std::less<>>& names() {
    // The flag is kept apart from the set because a set gathered from a grammar without rules is
    // empty too.
    if (!namesKnown_) names_ = knownNames(in_.model);
    namesKnown_ = true;
    return names_;
  }

  std::set<std::string, std::less<>> names_;
  bool namesKnown_ = false;
};

}   // namespace

// Cuts and NUL bytes are looked for line by line, Ctrl-Z and carriage returns in the raw content,
// and line starts piece by piece, so the findings are not added in line order.
void checkLines(const CheckInput& in, FindingList& out) {
  const LoadedGrammar& loaded = in.loaded;
  for (const LineSpan& span : loaded.lines()) {
    checkLongLine(loaded, span, out);
    checkNul(loaded, span, out);
  }
  checkCtrlZ(loaded, out);
  checkLoneCarriageReturns(loaded, out);
  LineStartChecks starts(in, out);
  bool beforeFirstHeader = true;
  for (const TracedPiece& piece : loaded.pieces()) {
    // A header clears the flag before later pieces are checked, even when it is itself the tail of
    // a cut line. Continued pieces are not checked, as they do not stand at the start of a line.
    if (piece.kind == PieceKind::RuleHeader) beforeFirstHeader = false;
    if (piece.kind == PieceKind::Alternative && !piece.continued) starts.check(piece, beforeFirstHeader);
  }
}
