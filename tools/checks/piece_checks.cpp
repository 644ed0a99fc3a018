// Pieces of expansions, as the generator cuts them.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "grammar/markers.h"
#include "tools/analysis/name_suggestion.h"
#include "tools/checks/checks.h"
#include "tools/checks/join_lookalikes.h"
#include "tools/text/cp932_chars.h"
#include "tools/text/display_text.h"

namespace {

// Gives each piece that names no rule at most one finding. Joins are judged first, because a piece
// beside a false join is only a by-product of it. The remaining pieces are tried as empty, as
// joined by a look-alike, as too long, and last as simply undefined, from the most specific cause
// to the most general.
class PieceChecks {
 public:
  PieceChecks(const CheckInput& in, FindingList& out)
      : out_(out), model_(in.model), grammar_(in.loaded.grammar()), suggestion_(in.model) {
    // try_emplace keeps the first entry for a key: with rules "A B" and "AB", in that order, both
    // reduce to "AB", which leads to "A B".
    for (int r = 0; r < in.model.ruleCount(); ++r)
      bareNames_.try_emplace(std::string(withoutBlanks(in.model.name(r))), in.model.name(r));
  }

  void check(const ModelAlternative& alternative) {
    std::vector<bool> split = checkJoins(alternative);
    const std::size_t count = alternative.pieces.size();
    for (std::size_t i = 0; i < count; ++i) {
      // split[i] speaks of the join between pieces i and i + 1, so a piece has one on each side,
      // except at the ends. With three pieces and split {false, true}, pieces 1 and 2 are passed
      // over and piece 0 is checked.
      bool cut = (i > 0 && split[i - 1]) || (i + 1 < count && split[i]);
      checkPiece(alternative, i, cut);
    }
  }

 private:
  // Reports join markers found inside a character; true for each one.
  std::vector<bool> checkJoins(const ModelAlternative& alternative) {
    std::string_view text = alternative.text;
    std::vector<bool> starts;
    std::vector<bool> split;
    // n pieces have n - 1 joins, so a single piece gives an empty result and its character starts
    // are never worked out.
    for (std::size_t i = 0; i + 1 < alternative.pieces.size(); ++i) {
      if (starts.empty()) starts = characterStarts(text);
      std::size_t join = alternative.joinAfter(i);
      split.push_back(!starts[join]);
      // Past this line the join lies inside a character, so it cannot be at offset 0 and the byte
      // at join - 1 exists.
      if (starts[join]) continue;
      out_.add(alternative.line, FindingKind::SplitJoin,
               "the bytes 0x81 0x7B at byte " + std::to_string(join + 1) + " begin inside the character " +
                   quoted(std::string(text.substr(join - 1, 2))) +
                   ": the byte-wise search takes them for the join marker and cuts the piece there");
    }
    return split;
  }

  void checkPiece(const ModelAlternative& alternative, std::size_t index, bool nextToSplit) {
    const ModelPiece& piece = alternative.pieces[index];
    // A piece next to a join marker found inside a character is what that
    // cut made, and is reported with it.
    if (piece.rule >= 0 || nextToSplit) return;
    std::string name(alternative.name(piece));
    if (name.empty()) {
      checkEmpty(alternative, index);
    } else if (!checkLookalike(alternative.line, name) && !checkLong(alternative.line, name)) {
      // hint fills this while the message is being built, and leaves it empty when it has no rule
      // to offer; the finding then carries no fix.
      std::string suggested;
      Finding finding{alternative.line,
                      FindingKind::Undefined,
                      "piece " + quoted(name) + " names no rule, so it adds nothing" + hint(name, suggested),
                      0,
                      {},
                      {}};
      // Characters before the piece, counted as an editor counts them.
      std::vector<bool> starts = characterStarts(std::string_view(alternative.text, piece.offset));
      finding.column = static_cast<long>(std::count(starts.begin(), starts.end(), true));
      if (!suggested.empty()) finding.fixFrom = name, finding.fixTo = suggested;
      out_.add(std::move(finding));
    }
  }

  void checkEmpty(const ModelAlternative& alternative, std::size_t index) {
    // A lone piece is both first and last, so that case is tested before the others. For pieces
    // "A", "" and "B", index 1 is neither, which means two markers in a row; for "A" and "", index
    // 1 is the last, a marker at the end.
    const std::size_t last = alternative.pieces.size() - 1;
    std::string where = last == 0       ? "the expansion marker alone leaves"
                        : index == 0    ? "a join marker right after the expansion marker leaves"
                        : index == last ? "a join marker at the end leaves"
                                        : "two join markers in a row leave";
    out_.add(alternative.line, FindingKind::EmptyPiece,
             where + " an empty piece, which names the rule with the empty name; there is none, so it adds nothing");
  }

  // Returns true only when it has reported, so that checkPiece goes on to the next cause
  // otherwise. One part that names a rule is enough: if A is a rule and B is not, the two with a
  // look-alike between them are still reported. Without such a part the sign may belong to the
  // name, and nothing is said here.
  bool checkLookalike(long line, const std::string& name) {
    const char* used = nullptr;
    std::vector<std::string> parts = lookalikeParts(name, used);
    // Fewer than two parts means that no look-alike was found.
    if (parts.size() < 2) return false;
    bool namesRule = false;
    for (const std::string& part : parts) namesRule = namesRule || (!part.empty() && grammar_.find(part.c_str()) >= 0);
    if (!namesRule) return false;
    out_.add(line, FindingKind::LookalikeMarker,
             "piece " + quoted(name) + " joins rule names with " + quoted(used) + ": only \"" +
                 std::string(JOIN_MARKER) + "\" joins pieces, so the piece names no rule");
    return true;
  }

  bool checkLong(long line, const std::string& name) {
    if (name.size() <= NAME_LEN) return false;
    const std::string limit = std::to_string(NAME_LEN);
    std::string message = "piece " + quoted(name) + " is " + std::to_string(name.size()) +
                          " bytes long: rule names hold at most " + limit + " bytes, so it names no rule";
    // A header with this long name would have been cut to these bytes, so a rule found under them
    // is probably the one meant. It is mentioned in the message but not offered as a fix.
    std::string head = name.substr(0, NAME_LEN);
    if (grammar_.find(head.c_str()) >= 0) message += " (rule " + quoted(head) + " has its first " + limit + " bytes)";
    out_.add(line, FindingKind::LongName, message);
    return true;
  }

  // A rule that differs only in blanks, else the closest rule name; the
  // name it points to goes to suggested.
  std::string hint(const std::string& name, std::string& suggested) {
    // Both sides are compared without blanks, so a blank too many and a blank missing are found
    // alike. This comes before the closest name because it can state the exact difference.
    auto found = bareNames_.find(std::string(withoutBlanks(name)));
    if (found != bareNames_.end()) {
      suggested = found->second;
      return " (rule " + quoted(found->second) + " differs only in blanks, which are part of a name)";
    }
    int closest = suggestion_.closest(name);
    if (closest < 0) return "";
    suggested = model_.name(closest);
    return ": did you mean rule " + quoted(model_.name(closest)) + " of line " + std::to_string(model_.line(closest)) +
           "?";
  }

  FindingList& out_;
  const ExpansionModel& model_;
  const Natterix& grammar_;
  NameSuggestion suggestion_;
  std::map<std::string, std::string> bareNames_;   // a rule's name without blanks: the first such rule's name
};

}   // namespace

// One object serves the whole grammar, so the table of names without blanks and the suggestions
// are set up once. Alternatives that are plain text have no pieces to check and are passed over.
void checkPieces(const CheckInput& in, FindingList& out) {
  PieceChecks checks(in, out);
  for (int r = 0; r < in.model.ruleCount(); ++r)
    for (const ModelAlternative& alternative : in.model.alternatives(r))
      if (alternative.expansion()) checks.check(alternative);
}
