/*
 * Turns the model's pieces into a sorted list of callees for each rule, then derives two things
 * from those lists: how many calls deep a rule first appears from the start symbol, and which
 * rules can reach each other. The lists must be complete before either is computed. The component
 * search also takes bare callee lists, which need be neither sorted nor free of repeats.
 */
#include "tools/analysis/rule_graph.h"

#include <algorithm>
#include <deque>

namespace {

// Sorted and once each, by marking them among all rules: no sort of a list
// as long as the rule's pieces, which may be a million.
std::vector<int> calleesOf(const ExpansionModel& model, int rule, std::vector<bool>& marked) {
  // marked must be all false on entry and is left so, which lets one vector serve every rule.
  // Pieces naming 7, 2, 7 count 2, and the scan below gives 2, 7 and stops after rule 7.
  std::size_t count = 0;
  for (const ModelPiece& piece : model.pieces(rule))
    if (piece.rule >= 0 && !marked[static_cast<std::size_t>(piece.rule)]) {
      marked[static_cast<std::size_t>(piece.rule)] = true;
      ++count;
    }
  std::vector<int> callees;
  callees.reserve(count);
  for (std::size_t r = 0; callees.size() < count; ++r)
    if (marked[r]) {
      callees.push_back(static_cast<int>(r));
      marked[r] = false;
    }
  return callees;
}

// Tarjan's algorithm, with an explicit stack since a chain of rules may be
// thousands long. Components come out callees first.
class ComponentFinder {
 public:
  explicit ComponentFinder(const std::vector<std::vector<int>>& callees)
      : callees_(callees), order_(callees.size(), UNSEEN), low_(callees.size(), 0), onStack_(callees.size(), false) {
    for (std::size_t root = 0; root < callees.size(); ++root)
      if (order_[root] == UNSEEN) walkFrom(static_cast<int>(root));
  }

  std::vector<std::vector<int>> components;

 private:
  static constexpr int UNSEEN = -1;
  struct Frame {
    int rule;
    std::size_t next;   // index of the next callee to look at
  };

  int& order(int r) { return order_[static_cast<std::size_t>(r)]; }
  int& low(int r) { return low_[static_cast<std::size_t>(r)]; }

  void enter(int r) {
    order(r) = low(r) = counter_++;
    stack_.push_back(r);
    onStack_[static_cast<std::size_t>(r)] = true;
    frames_.push_back({r, 0});
  }

  void walkFrom(int root) {
    enter(root);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::vector<int>& next = callees_[static_cast<std::size_t>(frame.rule)];
      if (frame.next < next.size()) {
        // Copied, and next advanced, before enter: it pushes onto frames_, which may move the
        // frames and leave the reference dangling.
        int rule = frame.rule;
        int callee = next[frame.next++];
        // A callee seen but off the stack belongs to a finished component and must not lower low,
        // or separate components would merge.
        if (order(callee) == UNSEEN) enter(callee);
        else if (onStack_[static_cast<std::size_t>(callee)]) low(rule) = std::min(low(rule), order(callee));
        continue;
      }
      leave(frame.rule);
    }
  }

  void leave(int rule) {
    frames_.pop_back();
    if (!frames_.empty()) low(frames_.back().rule) = std::min(low(frames_.back().rule), low(rule));
    // Still equal, so nothing below reaches an earlier rule on the stack, and the rules from here
    // to its top form a component. With 0 calling 1, 1 calling 2 and 2 calling 1, low of 2 drops
    // to 1, so 2 stays on the stack; leaving 1 then takes off both as {1, 2}, before {0}.
    if (low(rule) != order(rule)) return;
    std::vector<int> members;
    int member;
    do {
      member = stack_.back();
      stack_.pop_back();
      onStack_[static_cast<std::size_t>(member)] = false;
      members.push_back(member);
    } while (member != rule);
    // The stack gives them in reverse order of visit; Finishing::isCause searches such sets by
    // bisection.
    std::sort(members.begin(), members.end());
    components.push_back(std::move(members));
  }

  const std::vector<std::vector<int>>& callees_;
  std::vector<int> order_, low_;
  std::vector<bool> onStack_;
  std::vector<int> stack_;
  std::vector<Frame> frames_;
  int counter_ = 0;
};

}   // namespace

std::vector<std::vector<int>> stronglyConnectedComponents(const std::vector<std::vector<int>>& callees) {
  ComponentFinder finder(callees);
  return std::move(finder.components);
}

RuleGraph::RuleGraph(const ExpansionModel& model) {
  std::vector<bool> marked(static_cast<std::size_t>(model.ruleCount()), false);
  for (int r = 0; r < model.ruleCount(); ++r) callees_.push_back(calleesOf(model, r, marked));
  findLevels(model.start());
  findComponents();
}

void RuleGraph::findLevels(int start) {
  // 0 marks a rule not reached from the start; without a start symbol all keep it.
  level_.assign(callees_.size(), 0);
  if (start < 0) return;
  std::deque<int> queue{start};
  level_[static_cast<std::size_t>(start)] = 1;
  while (!queue.empty()) {
    int rule = queue.front();
    queue.pop_front();
    for (int callee : callees(rule)) {
      // The first visit is by a shortest chain of calls, so a level once set is final, and cycles
      // end here.
      if (level(callee) != 0) continue;
      level_[static_cast<std::size_t>(callee)] = level(rule) + 1;
      queue.push_back(callee);
    }
  }
}

void RuleGraph::findComponents() {
  components_ = stronglyConnectedComponents(callees_);
  component_.assign(callees_.size(), -1);
  for (std::size_t c = 0; c < components_.size(); ++c) {
    const std::vector<int>& members = components_[c];
    for (int r : members) component_[static_cast<std::size_t>(r)] = static_cast<int>(c);
    const std::vector<int>& next = callees(members[0]);
    // A component of one rule is cyclic only when that rule names itself; the bisection relies on
    // calleesOf giving sorted lists.
    cyclic_.push_back(members.size() > 1 || std::binary_search(next.begin(), next.end(), members[0]));
  }
}
