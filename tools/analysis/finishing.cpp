#include "finishing.h"

bool finishes(const ModelAlternative& alternative, const std::vector<bool>& finishing) {
  for (const ModelPiece& piece : alternative.pieces)
    if (piece.rule >= 0 && !finishing[static_cast<std::size_t>(piece.rule)]) return false;
  return true;
}

// Components come callees first, so a rule's callees outside its own
// component are settled before it; inside one, the flags spread until
// they stop changing.
std::vector<bool> finishingRules(const ExpansionModel& model, const RuleGraph& graph) {
  std::vector<bool> finishing(static_cast<std::size_t>(model.ruleCount()), false);
  for (const std::vector<int>& component : graph.components()) {
    for (bool changed = true; changed;) {
      changed = false;
      for (int r : component) {
        if (finishing[static_cast<std::size_t>(r)]) continue;
        const ModelRule& rule = model.rule(r);
        bool done = rule.alternatives.empty();
        for (const ModelAlternative& alternative : rule.alternatives) done = done || finishes(alternative, finishing);
        if (done) finishing[static_cast<std::size_t>(r)] = changed = true;
      }
    }
  }
  return finishing;
}
