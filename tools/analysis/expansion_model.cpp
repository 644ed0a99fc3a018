/*
 * Cuts the expansions of a loaded grammar into pieces once, in the constructor, and then serves
 * them as views. The pieces of all rules lie in one array in rule order; ruleBase_ says where a
 * rule's begin, and pieceStart_, reached through alternativeBase_, where each alternative's begin
 * within its rule. The spans handed out point into that array, so they last no longer than the
 * model.
 */
#include "tools/analysis/expansion_model.h"

#include <cstring>

#include "grammar/expansion_syntax.h"
#include "grammar/markers.h"

// A join marker sits directly before the piece it introduces, so i must not be the last piece.
std::size_t ModelAlternative::joinAfter(std::size_t i) const { return pieces[i + 1].offset - MARKER_BYTES; }

std::int16_t ExpansionModel::ruleNamed(NameMemo& memo, std::string_view name) const {
  if (name.size() > NAME_LEN) return -1;   // no rule has a longer name
  auto known = memo.find(name);
  if (known != memo.end()) return known->second;
  // find takes a terminated string, while name may run on into the rest of the expansion.
  std::string copy(name);
  std::int16_t rule = grammar_.find(copy.c_str());
  // Only names of rules are kept, so that the memo holds at most one entry
  // a rule, however many names a hostile grammar spells.
  if (rule >= 0) memo.emplace(std::move(copy), rule);
  return rule;
}

// Cuts an expansion with the generator's own join search.
void ExpansionModel::cutPieces(const char* text, NameMemo& memo) {
  const char* piece = text + MARKER_BYTES;
  for (;;) {
    const char* join = findJoin(piece);
    std::size_t size = join != nullptr ? static_cast<std::size_t>(join - piece) : std::strlen(piece);
    // The offset counts from the start of text, its leading marker included.
    pieces_.push_back({static_cast<std::uint16_t>(piece - text), static_cast<std::uint16_t>(size),
                       ruleNamed(memo, std::string_view(piece, size))});
    if (join == nullptr) return;
    piece = join + MARKER_BYTES;
  }
}

ExpansionModel::ExpansionModel(const LoadedGrammar& loaded)
    : loaded_(loaded), grammar_(loaded.grammar()), start_(grammar_.find(START_SYMBOL)) {
  NameMemo memo;
  for (int r = 0; r < grammar_.ruleCount; ++r) {
    const Kou& kou = *grammar_.rules[r];
    ruleBase_.push_back(pieces_.size());
    alternativeBase_.push_back(pieceStart_.size());
    for (int i = 0; i < kou.count; ++i) {
      // Pushed for plain text too, which then has an empty range. Alternatives of 2, 0 and 3
      // pieces give 0, 2, 2 and, with the closing entry, 5.
      pieceStart_.push_back(static_cast<std::uint32_t>(pieces_.size() - ruleBase_.back()));
      if (isExpansion(kou.items[i])) cutPieces(kou.items[i], memo);
    }
    pieceStart_.push_back(static_cast<std::uint32_t>(pieces_.size() - ruleBase_.back()));
  }
  // Closing entry, so that pieces can read ruleBase_[r + 1] for the last rule.
  ruleBase_.push_back(pieces_.size());
  alternativeBase_.push_back(pieceStart_.size());
}

ModelAlternative ExpansionModel::alternative(int rule, int index) const {
  auto r = static_cast<std::size_t>(rule);
  std::size_t at = alternativeBase_[r] + static_cast<std::size_t>(index);
  std::span<const ModelPiece> all = pieces(rule);
  // The starts are relative to the rule, hence the cut from its own span and not from pieces_.
  std::span<const ModelPiece> own = all.subspan(pieceStart_[at], pieceStart_[at + 1] - pieceStart_[at]);
  return {grammar_.rules[rule]->items[index], loaded_.itemLine(rule, index), own};
}

std::span<const ModelPiece> ExpansionModel::pieces(int rule) const {
  auto r = static_cast<std::size_t>(rule);
  return std::span<const ModelPiece>(pieces_).subspan(ruleBase_[r], ruleBase_[r + 1] - ruleBase_[r]);
}
