#include "expansion_model.h"

#include <cstring>

#include "expansion_syntax.h"
#include "markers.h"

namespace {

// Cuts an expansion with the generator's own join search.
void cutPieces(const Natterix& grammar, ModelAlternative& alternative) {
  const char* text = alternative.text.c_str();
  const char* piece = text + MARKER_BYTES;
  for (;;) {
    const char* join = findJoin(piece);
    std::size_t length = join != nullptr ? static_cast<std::size_t>(join - piece) : std::strlen(piece);
    std::string name(piece, length);
    alternative.pieces.push_back({name, static_cast<std::size_t>(piece - text), grammar.find(name.c_str())});
    if (join == nullptr) return;
    alternative.joins.push_back(static_cast<std::size_t>(join - text));
    piece = join + MARKER_BYTES;
  }
}

ModelAlternative modelOf(const Natterix& grammar, const char* text, long line) {
  ModelAlternative alternative{text, line, isExpansion(text), {}, {}};
  if (alternative.expansion) cutPieces(grammar, alternative);
  return alternative;
}

}  // namespace

ExpansionModel::ExpansionModel(const LoadedGrammar& loaded) : start_(loaded.grammar().find(START_SYMBOL)) {
  const Natterix& grammar = loaded.grammar();
  for (int r = 0; r < grammar.ruleCount; ++r) {
    const Kou& kou = *grammar.rules[r];
    ModelRule rule{kou.name, loaded.ruleLine(r), {}};
    for (int i = 0; i < kou.count; ++i) rule.alternatives.push_back(modelOf(grammar, kou.items[i], loaded.itemLine(r, i)));
    rules_.push_back(std::move(rule));
  }
}
