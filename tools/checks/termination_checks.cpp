// Rules that never finish, and cycles that nest past the bound.
#include <algorithm>
#include <cstdio>

#include "call_matrix.h"
#include "checks.h"
#include "display_text.h"
#include "finishing.h"

namespace {

// Nesting past the bound is reported when at least this share of all
// phrases do it.
constexpr double DEEP_NESTING_CHANCE = 1e-6;
constexpr double SAME_CHANCE = 1e-9;   // relative

std::string percentText(double chance) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g%%", 100 * chance);
  return buf;
}

bool holdsNeverFinishing(const std::vector<int>& rules, const std::vector<bool>& finishing) {
  for (int r : rules)
    if (!finishing[static_cast<std::size_t>(r)]) return true;
  return false;
}

// A call at level MAX_NESTING + 1 is refused: that many levels below a
// rule whose shallowest call is at the given level.
int depthToTheBound(int level) { return std::max(0, MAX_NESTING + 1 - level); }

// The chance that one phrase nests past the bound, through rules that
// finish (those that never finish are reported on their own).
double phraseChance(const CheckInput& in, const std::vector<bool>& finishing) {
  std::vector<int> rules;
  for (int r = 0; r < in.model.ruleCount(); ++r)
    if (in.graph.reachable(r) && finishing[static_cast<std::size_t>(r)]) rules.push_back(r);
  auto start = std::find(rules.begin(), rules.end(), in.model.start());
  if (start == rules.end()) return 0;
  std::vector<int> depths(rules.size(), 0);
  depths[static_cast<std::size_t>(start - rules.begin())] = depthToTheBound(1);
  return nestingChance(callMatrix(in.model, rules), depths)[static_cast<std::size_t>(start - rules.begin())];
}

struct CycleChance {
  const std::vector<int>* component;
  int rule;        // the member that nests deepest
  double chance;   // of an expansion of it, from its shallowest level, within the cycle
};

CycleChance cycleChance(const CheckInput& in, const std::vector<int>& component) {
  std::vector<int> depths;
  for (int r : component) depths.push_back(depthToTheBound(in.graph.level(r)));
  std::vector<double> chance = nestingChance(callMatrix(in.model, component), depths);
  // Rounding must not decide between rules of equal chance: the first wins.
  std::size_t worst = 0;
  for (std::size_t m = 1; m < chance.size(); ++m)
    if (chance[m] > chance[worst] * (1 + SAME_CHANCE)) worst = m;
  return {&component, component[worst], chance[worst]};
}

void report(const CheckInput& in, const CycleChance& cycle, double phrases, FindingList& out) {
  const ModelRule& rule = in.model.rule(cycle.rule);
  std::size_t size = cycle.component->size();
  out.add(rule.line, FindingKind::DeepNesting,
          "rule " + quoted(rule.name) + " and its cycle of " + std::to_string(size) + (size == 1 ? " rule" : " rules") +
              " can nest past the bound of " + std::to_string(MAX_NESTING) + " levels: about " + percentText(phrases) +
              " of all phrases do, and lose what lies deeper");
}

// Every reachable cycle whose own nesting reaches the bound often enough
// is named; when the bound is reached only through several cycles in a
// row, the one that nests deepest is.
void checkDeepNesting(const CheckInput& in, const std::vector<bool>& finishing, FindingList& out) {
  double phrases = phraseChance(in, finishing);
  if (phrases < DEEP_NESTING_CHANCE) return;
  std::vector<CycleChance> cycles;
  const auto& components = in.graph.components();
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::vector<int>& component = components[c];
    if (!in.graph.cyclic(static_cast<int>(c)) || !in.graph.reachable(component[0])) continue;
    if (!holdsNeverFinishing(component, finishing)) cycles.push_back(cycleChance(in, component));
  }
  if (cycles.empty()) return;
  bool named = false;
  for (const CycleChance& cycle : cycles)
    if (cycle.chance >= DEEP_NESTING_CHANCE) {
      report(in, cycle, phrases, out);
      named = true;
    }
  if (!named)
    report(in, *std::max_element(cycles.begin(), cycles.end(),
                                 [](const CycleChance& a, const CycleChance& b) { return a.chance < b.chance; }),
           phrases, out);
}

}  // namespace

void checkTermination(const CheckInput& in, FindingList& out) {
  std::vector<bool> finishing = finishingRules(in.model, in.graph);
  for (int r = 0; r < in.model.ruleCount(); ++r) {
    if (finishing[static_cast<std::size_t>(r)]) continue;
    const ModelRule& rule = in.model.rule(r);
    out.add(rule.line, FindingKind::NeverFinishes,
            "rule " + quoted(rule.name) +
                " can never finish: every alternative leads back into expansion without end, so its phrase is cut "
                "off at the generator's bounds");
  }
  checkDeepNesting(in, finishing, out);
}
