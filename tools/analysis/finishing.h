// Which rules can finish: have a choice of alternatives, all the way down,
// that ends without the generator's bounds; and, for those that cannot,
// the rules that are the cause.
#pragma once

#include <vector>

#include "tools/analysis/expansion_model.h"
#include "tools/analysis/rule_graph.h"

class Finishing {
 public:
  // A rule without alternatives finishes at once (it adds nothing); a rule
  // with alternatives finishes when one of them is plain text or has only
  // pieces that finish (pieces that name no rule do).
  Finishing(const ExpansionModel& model, const RuleGraph& graph);

  bool finishes(int rule) const { return finishes_[static_cast<std::size_t>(rule)]; }

  // The causes: sets of rules that never finish whatever the rest of the
  // grammar does, because every alternative of each member names a member
  // (a strongly connected component of the rules that never finish, with
  // no way out). Each sorted; callees' sets first.
  const std::vector<std::vector<int>>& causes() const { return causes_; }
  // For a rule that never finishes, the index into causes() of the set it
  // waits on (its own, when it is a member); -1 for a rule that finishes.
  int causeOf(int rule) const { return causeOf_[static_cast<std::size_t>(rule)]; }
  bool isCause(int rule) const;

 private:
  void findCauses(const ExpansionModel& model);

  std::vector<bool> finishes_;
  std::vector<std::vector<int>> causes_;
  std::vector<int> causeOf_;
};

// True when every piece of the alternative finishes.
bool finishes(const ModelAlternative& alternative, const std::vector<bool>& finishing);
