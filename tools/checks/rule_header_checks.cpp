// Rule headers: names cut to their first NAME_LEN bytes, rules begun twice, and
// the limits of the store.
#include <map>

#include "grammar/markers.h"
#include "tools/checks/checks.h"
#include "tools/text/cp932_chars.h"
#include "tools/text/display_text.h"

namespace {

const std::string NAME_BYTES = std::to_string(NAME_LEN);

// The name a header spells, before the loader cuts it.
std::string spelledName(const TracedPiece& header) { return header.text().substr(MARKER_BYTES); }

// Reports a name that is longer than NAME_LEN bytes; one of exactly that length is kept whole. The
// length is counted in bytes, so the cut can fall in the middle of a double-byte character, which
// the message then adds.
void checkCut(const TracedPiece& header, FindingList& out) {
  std::string name = spelledName(header);
  if (name.size() <= NAME_LEN) return;
  std::string message = "rule name " + quoted(name) + " is " + std::to_string(name.size()) +
                        " bytes long: only its first " + NAME_BYTES + " bytes, " + quoted(name.substr(0, NAME_LEN)) +
                        ", name the rule";
  if (cutsCharacter(name, NAME_LEN)) message += " (the cut splits a double-byte character)";
  out.add(header.line, FindingKind::NameCut, message);
}

// For a header that led to a rule already made, so header.rule must not be negative. The full
// spellings decide which finding it is: equal ones mean the rule was begun again, while different
// ones can only have met because their first NAME_LEN bytes agree.
void checkExisting(const LoadedGrammar& loaded, const TracedPiece& header, FindingList& out) {
  const TracedPiece& first = loaded.pieces()[loaded.rulePiece(header.rule)];
  std::string name = spelledName(header);
  std::string earlier = spelledName(first);
  if (name == earlier) {
    out.add(header.line, FindingKind::Reopened,
            "rule " + quoted(name) + " was begun at line " + std::to_string(first.line) +
                ": no new rule is made, and the alternatives below are added to it");
    return;
  }
  out.add(header.line, FindingKind::NameMerge,
          "rule name " + quoted(name) + " agrees with " + quoted(earlier) + " of line " + std::to_string(first.line) +
              " in its first " + NAME_BYTES + " bytes: both headers name the one rule " +
              quoted(name.substr(0, NAME_LEN)));
}

void checkRefused(const LoadedGrammar& loaded, const TracedPiece& header, FindingList& out) {
  // The reason is worked out from the finished grammar: a full store explains the refusal, and
  // anything else is put down to memory.
  std::string why = loaded.grammar().ruleCount == MAX_RULES
                        ? "the grammar already has " + std::to_string(MAX_RULES) + " rules"
                        : "there was no memory left";
  out.add(header.line, FindingKind::RuleLimit,
          why + ": no rule " + quoted(spelledName(header).substr(0, NAME_LEN)) +
              " is made, and the alternatives below it are dropped");
}

void checkDroppedAlternatives(const LoadedGrammar& loaded, FindingList& out) {
  std::map<int, std::pair<long, long>> dropped;   // rule: first line, count
  for (const TracedPiece& piece : loaded.pieces()) {
    // Alternatives with a negative rule belong to no rule and are left out here; those below a
    // refused header are covered by the finding of checkRefused.
    if (piece.kind != PieceKind::Alternative || piece.rule < 0 || piece.stored) continue;
    auto [entry, fresh] = dropped.try_emplace(piece.rule, piece.line, 0);
    ++entry->second.second;
  }
  for (const auto& [rule, where] : dropped) {
    const Kou& kou = *loaded.grammar().rules[rule];
    std::string why = kou.count == MAX_ITEMS ? "already has " + std::to_string(MAX_ITEMS) + " alternatives"
                                             : "could not grow (no memory left)";
    out.add(where.first, FindingKind::ItemLimit,
            "rule " + quoted(kou.getName()) + " " + why + ": this alternative and " + std::to_string(where.second - 1) +
                " later ones are dropped");
  }
}

}   // namespace

// A header can give two findings, one for its cut name and one for what became of its rule.
void checkRuleHeaders(const CheckInput& in, FindingList& out) {
  for (const TracedPiece& piece : in.loaded.pieces()) {
    if (piece.kind != PieceKind::RuleHeader) continue;
    checkCut(piece, out);
    // Must be tested before stored, because checkExisting uses the rule number to look up the
    // first header.
    if (piece.rule < 0) checkRefused(in.loaded, piece, out);
    else if (!piece.stored) checkExisting(in.loaded, piece, out);
  }
  checkDroppedAlternatives(in.loaded, out);
}
