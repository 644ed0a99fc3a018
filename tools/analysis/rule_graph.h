// How the rules lead into one another: which the start symbol reaches, at
// what depth, and the cycles they form.
#pragma once

#include <vector>

#include "tools/analysis/expansion_model.h"

// The strongly connected components of a graph given as each node's
// callees, callees' components before their callers'; each sorted.
std::vector<std::vector<int>> stronglyConnectedComponents(const std::vector<std::vector<int>>& callees);

class RuleGraph {
 public:
  explicit RuleGraph(const ExpansionModel& model);

  bool reachable(int rule) const { return level_[static_cast<std::size_t>(rule)] > 0; }
  // Nesting level of the shallowest call of the rule from the start
  // symbol's (level 1); 0 when it is never called.
  int level(int rule) const { return level_[static_cast<std::size_t>(rule)]; }

  // Strongly connected components, callees before their callers. A rule
  // without alternatives calls nothing, so it is never part of a cycle.
  const std::vector<std::vector<int>>& components() const { return components_; }
  int componentOf(int rule) const { return component_[static_cast<std::size_t>(rule)]; }
  // True when the component holds a cycle: several rules, or one that names
  // itself.
  bool cyclic(int component) const { return cyclic_[static_cast<std::size_t>(component)]; }

  // The rules that pieces of the rule's alternatives name, once each.
  const std::vector<int>& callees(int rule) const { return callees_[static_cast<std::size_t>(rule)]; }

 private:
  void findLevels(int start);
  void findComponents();

  std::vector<std::vector<int>> callees_;
  std::vector<int> level_;
  std::vector<std::vector<int>> components_;
  std::vector<int> component_;
  std::vector<bool> cyclic_;
};
