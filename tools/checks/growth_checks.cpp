// Cycles in which each expansion leads on average to one more or more.
#include <cstdio>

#include "checks.h"
#include "call_matrix.h"
#include "display_text.h"
#include "finishing.h"

namespace {

// A growth factor this close below 1 counts as 1: the power iteration's
// rounding must not hide a cycle that is exactly critical.
constexpr double CRITICAL_TOLERANCE = 1e-9;

std::string factorText(double factor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", factor);
  return buf;
}

// The member whose expansions make the most calls back into the cycle.
std::size_t busiestMember(const CallMatrix& cycle) {
  std::vector<double> mean = meanCalls(cycle);
  std::size_t busiest = 0;
  for (std::size_t m = 1; m < mean.size(); ++m)
    if (mean[m] > mean[busiest]) busiest = m;
  return busiest;
}

void checkCycle(const CheckInput& in, const std::vector<int>& component, FindingList& out) {
  CallMatrix cycle = callMatrix(in.model, component);
  double factor = growthFactor(cycle);
  if (factor < 1.0 - CRITICAL_TOLERANCE) return;
  std::size_t member = busiestMember(cycle);
  const ModelRule& rule = in.model.rule(component[member]);
  out.add(rule.line, FindingKind::Unbounded,
          "the expected size of a phrase is unbounded: rule " + quoted(rule.name) + " makes on average " +
              factorText(meanCalls(cycle)[member]) + " calls back into its cycle of " +
              std::to_string(component.size()) + (component.size() == 1 ? " rule" : " rules") +
              ", whose growth factor is " + factorText(factor) + " (1 or more)");
}

}  // namespace

void checkGrowth(const CheckInput& in, FindingList& out) {
  std::vector<bool> finishing = finishingRules(in.model, in.graph);
  const auto& components = in.graph.components();
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::vector<int>& component = components[c];
    if (!in.graph.cyclic(static_cast<int>(c)) || !in.graph.reachable(component[0])) continue;
    bool neverFinishes = false;
    for (int r : component) neverFinishes = neverFinishes || !finishing[static_cast<std::size_t>(r)];
    // A rule that never finishes is reported as such; its growth says no more.
    if (!neverFinishes) checkCycle(in, component, out);
  }
}
