// Pieces of expansions, as the generator cuts them.
#include <cstring>
#include <map>
#include <vector>

#include "checks.h"
#include "cp932.h"
#include "display_text.h"
#include "markers.h"

namespace {

constexpr char FULL_WIDTH_BLANK[] = "\x81\x40";
// What may be typed for the join marker: the ASCII '+', and the full-width
// kanji ten, box-drawing cross and dagger.
constexpr const char* JOIN_LOOKALIKES[] = {"+", "\x8F\x5C", "\x84\xAB", "\x81\xF5"};

std::string number(std::size_t n) { return std::to_string(n); }

// Offsets where the characters of text begin.
std::vector<bool> characterStarts(const std::string& text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t at = 0; at <= text.size();) {
    starts[at] = true;
    if (at == text.size()) break;
    at += isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
  return starts;
}

std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  for (;;) {
    if (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
      ++begin;
    else if (text.compare(begin, MARKER_BYTES, FULL_WIDTH_BLANK) == 0)
      begin += MARKER_BYTES;
    else
      break;
  }
  for (;;) {
    if (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
      --end;
    else if (end >= begin + MARKER_BYTES && text.compare(end - MARKER_BYTES, MARKER_BYTES, FULL_WIDTH_BLANK) == 0)
      end -= MARKER_BYTES;
    else
      break;
  }
  return text.substr(begin, end - begin);
}

// The parts of name between look-alikes of the join marker that stand on
// character boundaries; a single part when there are none.
std::vector<std::string> lookalikeParts(const std::string& name, const char*& used) {
  std::vector<bool> starts = characterStarts(name);
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (!starts[at]) continue;
    for (const char* lookalike : JOIN_LOOKALIKES) {
      std::size_t length = std::strlen(lookalike);
      if (name.compare(at, length, lookalike) != 0) continue;
      parts.push_back(name.substr(begin, at - begin));
      used = lookalike;
      begin = at + length;
      at = begin - 1;
      break;
    }
  }
  parts.push_back(name.substr(begin));
  return parts;
}

class PieceChecks {
 public:
  PieceChecks(const CheckInput& in, FindingList& out) : out_(out), grammar_(in.loaded.grammar()) {
    for (const ModelRule& rule : in.model.rules()) bareNames_.try_emplace(trimmed(rule.name), rule.name);
  }

  void check(const ModelAlternative& alternative) {
    std::vector<bool> split = checkJoins(alternative);
    const std::size_t count = alternative.pieces.size();
    for (std::size_t i = 0; i < count; ++i) {
      bool cut = (i > 0 && split[i - 1]) || (i + 1 < count && split[i]);
      checkPiece(alternative, i, cut);
    }
  }

 private:
  // Reports join markers found inside a character; true for each one.
  std::vector<bool> checkJoins(const ModelAlternative& alternative) {
    std::vector<bool> starts = characterStarts(alternative.text);
    std::vector<bool> split;
    for (std::size_t join : alternative.joins) {
      split.push_back(!starts[join]);
      if (starts[join]) continue;
      out_.add(alternative.line, FindingKind::SplitJoin,
               "the bytes 0x81 0x7B at byte " + number(join + 1) + " begin inside the character " +
                   quoted(alternative.text.substr(join - 1, 2)) +
                   ": the byte-wise search takes them for the join marker and cuts the piece there");
    }
    return split;
  }

  void checkPiece(const ModelAlternative& alternative, std::size_t index, bool nextToSplit) {
    const ModelPiece& piece = alternative.pieces[index];
    // A piece next to a join marker found inside a character is what that
    // cut made, and is reported with it.
    if (piece.rule >= 0 || nextToSplit) return;
    if (piece.name.empty()) {
      checkEmpty(alternative, index);
    } else if (!checkLookalike(alternative.line, piece) && !checkLong(alternative.line, piece)) {
      out_.add(alternative.line, FindingKind::Undefined,
               "piece " + quoted(piece.name) + " names no rule, so it adds nothing" + blankHint(piece.name));
    }
  }

  void checkEmpty(const ModelAlternative& alternative, std::size_t index) {
    const std::size_t last = alternative.pieces.size() - 1;
    std::string where = last == 0       ? "the expansion marker alone leaves"
                        : index == 0    ? "a join marker right after the expansion marker leaves"
                        : index == last ? "a join marker at the end leaves"
                                        : "two join markers in a row leave";
    out_.add(alternative.line, FindingKind::EmptyPiece,
             where + " an empty piece, which names the rule with the empty name; there is none, so it adds nothing");
  }

  bool checkLookalike(long line, const ModelPiece& piece) {
    const char* used = nullptr;
    std::vector<std::string> parts = lookalikeParts(piece.name, used);
    if (parts.size() < 2) return false;
    bool namesRule = false;
    for (const std::string& part : parts) namesRule = namesRule || (!part.empty() && grammar_.find(part.c_str()) >= 0);
    if (!namesRule) return false;
    out_.add(line, FindingKind::LookalikeMarker,
             "piece " + quoted(piece.name) + " joins rule names with " + quoted(used) + ": only \"" +
                 std::string(JOIN_MARKER) + "\" joins pieces, so the piece names no rule");
    return true;
  }

  bool checkLong(long line, const ModelPiece& piece) {
    if (piece.name.size() <= NAME_LEN) return false;
    std::string message = "piece " + quoted(piece.name) + " is " + number(piece.name.size()) +
                          " bytes long: rule names hold at most 16 bytes, so it names no rule";
    std::string head = piece.name.substr(0, NAME_LEN);
    if (grammar_.find(head.c_str()) >= 0) message += " (rule " + quoted(head) + " has its first 16 bytes)";
    out_.add(line, FindingKind::LongName, message);
    return true;
  }

  std::string blankHint(const std::string& name) const {
    auto found = bareNames_.find(trimmed(name));
    if (found == bareNames_.end()) return "";
    return " (rule " + quoted(found->second) + " differs only in blanks, which are part of a name)";
  }

  FindingList& out_;
  const Natterix& grammar_;
  std::map<std::string, std::string> bareNames_;   // a rule's name without blanks: the first such rule's name
};

}  // namespace

void checkPieces(const CheckInput& in, FindingList& out) {
  PieceChecks checks(in, out);
  for (const ModelRule& rule : in.model.rules())
    for (const ModelAlternative& alternative : rule.alternatives)
      if (alternative.expansion) checks.check(alternative);
}
