#include "tools/analysis/finishing.h"

#include <algorithm>

bool finishes(const ModelAlternative& alternative, const std::vector<bool>& finishing) {
  for (const ModelPiece& piece : alternative.pieces)
    if (piece.rule >= 0 && !finishing[static_cast<std::size_t>(piece.rule)]) return false;
  return true;
}

// Components come callees first, so a rule's callees outside its own
// component are settled before it; inside one, the flags spread until
// they stop changing.
Finishing::Finishing(const ExpansionModel& model, const RuleGraph& graph)
    : finishes_(static_cast<std::size_t>(model.ruleCount()), false) {
  for (const std::vector<int>& component : graph.components()) {
    for (bool changed = true; changed;) {
      changed = false;
      for (int r : component) {
        if (finishes_[static_cast<std::size_t>(r)]) continue;
        bool done = model.alternativeCount(r) == 0;
        for (const ModelAlternative& alternative : model.alternatives(r)) {
          if (done) break;
          done = ::finishes(alternative, finishes_);
        }
        if (done) finishes_[static_cast<std::size_t>(r)] = changed = true;
      }
    }
  }
  findCauses(model);
}

bool Finishing::isCause(int rule) const {
  int cause = causeOf(rule);
  return cause >= 0 && std::binary_search(causes_[static_cast<std::size_t>(cause)].begin(),
                                          causes_[static_cast<std::size_t>(cause)].end(), rule);
}

// Among the rules that never finish, a component with a way out (an
// alternative whose pieces that never finish all lie outside it) would
// finish once the rules behind that way out did: it waits on their cause.
// A component without one is a cause of its own.
void Finishing::findCauses(const ExpansionModel& model) {
  const auto n = static_cast<std::size_t>(model.ruleCount());
  causeOf_.assign(n, -1);
  std::vector<std::vector<int>> stuckCallees(n);
  for (std::size_t r = 0; r < n; ++r) {
    if (finishes_[r]) continue;
    for (const ModelPiece& piece : model.pieces(static_cast<int>(r)))
      if (piece.rule >= 0 && !finishes_[static_cast<std::size_t>(piece.rule)]) stuckCallees[r].push_back(piece.rule);
  }
  std::vector<int> componentOf(n, -1);
  std::vector<std::vector<int>> components = stronglyConnectedComponents(stuckCallees);
  for (std::size_t c = 0; c < components.size(); ++c)
    for (int r : components[c]) componentOf[static_cast<std::size_t>(r)] = static_cast<int>(c);
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::vector<int>& members = components[c];
    if (finishes_[static_cast<std::size_t>(members[0])]) continue;
    int waitsOn = -1;   // a rule outside behind a way out
    for (int r : members) {
      for (const ModelAlternative& alternative : model.alternatives(r)) {
        int outside = -1;
        bool wayOut = true;
        for (const ModelPiece& piece : alternative.pieces) {
          if (piece.rule < 0 || finishes_[static_cast<std::size_t>(piece.rule)]) continue;
          if (componentOf[static_cast<std::size_t>(piece.rule)] == static_cast<int>(c)) {
            wayOut = false;
            break;
          }
          if (outside < 0) outside = piece.rule;
        }
        if (wayOut) {
          waitsOn = outside;
          break;
        }
      }
      if (waitsOn >= 0) break;
    }
    int cause = waitsOn >= 0 ? causeOf_[static_cast<std::size_t>(waitsOn)] : static_cast<int>(causes_.size());
    if (waitsOn < 0) causes_.push_back(members);
    for (int r : members) causeOf_[static_cast<std::size_t>(r)] = cause;
  }
}
