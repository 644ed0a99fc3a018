// Rules that never finish, and expansion that nests past the bound.
#include <algorithm>
#include <cstdio>

#include "grammar/markers.h"
#include "tools/analysis/call_matrix.h"
#include "tools/checks/checks.h"
#include "tools/text/display_text.h"

namespace {

// Nesting past the bound is reported when at least this share of all
// phrases do it.
constexpr double DEEP_NESTING_CHANCE = 1e-6;
constexpr double SAME_CHANCE = 1e-9;   // relative
// A growth factor this close below 1 counts as 1: the power iteration's
// rounding must not hide a cycle that is exactly critical.
constexpr double CRITICAL_TOLERANCE = 1e-9;
// A set of rules is named in full up to this many rules.
constexpr std::size_t NAMES_SHOWN = 6;

std::string percentText(double chance) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g%%", 100 * chance);
  return buf;
}

std::string factorText(double factor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", factor);
  return buf;
}

// "a", "a" and "b", "a", "b" and "c", ...; past NAMES_SHOWN, "and N more".
std::string namesOf(const ExpansionModel& model, const std::vector<int>& rules) {
  std::string names;
  std::size_t shown = std::min(rules.size(), NAMES_SHOWN);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) names += i + 1 == shown && shown == rules.size() ? " and " : ", ";
    names += quoted(model.name(rules[i]));
  }
  if (shown < rules.size()) names += " and " + std::to_string(rules.size() - shown) + " more";
  return names;
}

void checkNeverFinishing(const CheckInput& in, FindingList& out) {
  const auto& causes = in.finishing.causes();
  for (const std::vector<int>& cause : causes) {
    int first = cause.front();
    std::string what = cause.size() == 1
                           ? "rule " + namesOf(in.model, cause) +
                                 " can never finish: every alternative names it again, so its phrase only stops at "
                                 "the generator's bounds and is cut off there"
                           : "rules " + namesOf(in.model, cause) +
                                 " can never finish: every alternative of each names one of them again, so their "
                                 "phrases only stop at the generator's bounds and are cut off there";
    out.add(in.model.line(first), FindingKind::NeverFinishes, what);
  }
  for (int r = 0; r < in.model.ruleCount(); ++r) {
    if (in.finishing.finishes(r) || in.finishing.isCause(r)) continue;
    const std::vector<int>& cause = causes[static_cast<std::size_t>(in.finishing.causeOf(r))];
    out.add(in.model.line(r), FindingKind::NeedsNeverFinishing,
            "rule " + quoted(in.model.name(r)) +
                " can never finish either: every alternative needs a rule that never finishes, and the cause is " +
                (cause.size() == 1 ? "rule " : "the rules ") + namesOf(in.model, cause) + " at line " +
                std::to_string(in.model.line(cause.front())));
  }
}

bool holdsNeverFinishing(const CheckInput& in, const std::vector<int>& rules) {
  for (int r : rules)
    if (!in.finishing.finishes(r)) return true;
  return false;
}

// A call at level MAX_NESTING + 1 is refused: that many levels below a
// rule whose shallowest call is at the given level.
int depthToTheBound(int level) { return std::max(0, MAX_NESTING + 1 - level); }

// The rules the checks of nesting walk: reachable, and finishing (those
// that never finish are reported on their own).
std::vector<int> nestingRules(const CheckInput& in) {
  std::vector<int> rules;
  for (int r = 0; r < in.model.ruleCount(); ++r)
    if (in.graph.reachable(r) && in.finishing.finishes(r)) rules.push_back(r);
  return rules;
}

// The chance that one phrase nests past the bound; a chance below the
// reporting one is only known to be below it.
double phraseChance(const CheckInput& in, const std::vector<int>& rules) {
  auto start = std::find(rules.begin(), rules.end(), in.model.start());
  std::vector<int> depths(rules.size(), 0);
  auto member = static_cast<std::size_t>(start - rules.begin());
  depths[member] = depthToTheBound(1);
  return nestingChance(callMatrix(in.model, rules), depths, DEEP_NESTING_CHANCE)[member];
}

// The first rule (in file order) that a chain of calls from the start
// symbol reaches at level MAX_NESTING + 1 without going round a cycle
// (a cycle counts as one level); -1 when there is none.
int chainPastTheBound(const CheckInput& in, const std::vector<int>& rules) {
  const auto& components = in.graph.components();
  std::vector<bool> walked(static_cast<std::size_t>(in.model.ruleCount()), false);
  for (int r : rules) walked[static_cast<std::size_t>(r)] = true;
  std::vector<int> level(components.size(), 0);
  level[static_cast<std::size_t>(in.graph.componentOf(in.model.start()))] = 1;
  // Callers' components come after their callees': walk from the back.
  for (std::size_t c = components.size(); c-- > 0;) {
    if (level[c] == 0) continue;
    for (int r : components[c]) {
      if (!walked[static_cast<std::size_t>(r)]) continue;
      for (int callee : in.graph.callees(r)) {
        auto d = static_cast<std::size_t>(in.graph.componentOf(callee));
        if (d != c && walked[static_cast<std::size_t>(callee)]) level[d] = std::max(level[d], level[c] + 1);
      }
    }
  }
  for (int r : rules)
    if (level[static_cast<std::size_t>(in.graph.componentOf(r))] == MAX_NESTING + 1) return r;
  return -1;
}

struct CycleChance {
  const std::vector<int>* component;
  int rule;        // the member that nests deepest
  double chance;   // of an expansion of it, from its shallowest level, within the cycle
};

// Each member's chance, from its shallowest level (the start symbol's is
// level 1, so its chance is that of a phrase).
std::vector<double> memberChances(const CheckInput& in, const std::vector<int>& component) {
  std::vector<int> depths;
  for (int r : component) depths.push_back(depthToTheBound(in.graph.level(r)));
  return nestingChance(callMatrix(in.model, component), depths);
}

CycleChance cycleChance(const std::vector<int>& component, const std::vector<double>& chance) {
  // Rounding must not decide between rules of equal chance: the first wins.
  std::size_t worst = 0;
  for (std::size_t m = 1; m < chance.size(); ++m)
    if (chance[m] > chance[worst] * (1 + SAME_CHANCE)) worst = m;
  return {&component, component[worst], chance[worst]};
}

// What the cycle's growth adds: when each expansion leads on average to
// one more or more, the expected size is unbounded, and the member that
// calls back the most is named.
std::string growthText(const CheckInput& in, const std::vector<int>& component) {
  CallMatrix cycle = callMatrix(in.model, component);
  double factor = growthFactor(cycle);
  if (factor < 1.0 - CRITICAL_TOLERANCE) return "";
  std::vector<double> mean = meanCalls(cycle);
  auto busiest = static_cast<std::size_t>(std::max_element(mean.begin(), mean.end()) - mean.begin());
  return "; the expected size of a phrase is unbounded: rule " + quoted(in.model.name(component[busiest])) +
         " makes on average " + factorText(mean[busiest]) + " calls back into the cycle, whose growth factor is " +
         factorText(factor) + " (1 or more)";
}

void reportCycle(const CheckInput& in, const CycleChance& cycle, double phrases, FindingList& out) {
  std::size_t size = cycle.component->size();
  out.add(in.model.line(cycle.rule), FindingKind::DeepNesting,
          "rule " + quoted(in.model.name(cycle.rule)) + " and its cycle of " + counted(size, "rule", "rules") +
              " can nest past the bound of " + std::to_string(MAX_NESTING) + " levels: about " + percentText(phrases) +
              " of all phrases do, and lose what lies deeper" + growthText(in, *cycle.component));
}

void reportChain(const CheckInput& in, int rule, double phrases, FindingList& out) {
  out.add(in.model.line(rule), FindingKind::DeepNesting,
          "rule " + quoted(in.model.name(rule)) + " is called " + std::to_string(MAX_NESTING + 1) +
              " levels deep by a chain of rules from " + quoted(START_SYMBOL) +
              " that goes round no cycle, past the bound of " + std::to_string(MAX_NESTING) +
              " levels: it adds nothing there, and about " + percentText(phrases) +
              " of all phrases lose what lies that deep");
}

// A chain of rules that alone reaches the bound is named at the rule it
// reaches there. Every reachable cycle whose own nesting reaches the bound
// often enough is named; when neither explains it, the bound is reached
// through several cycles in a row, and the one that nests deepest is named.
void checkDeepNesting(const CheckInput& in, FindingList& out) {
  std::vector<int> rules = nestingRules(in);
  if (std::find(rules.begin(), rules.end(), in.model.start()) == rules.end()) return;
  const auto& components = in.graph.components();
  auto startComponent = static_cast<std::size_t>(in.graph.componentOf(in.model.start()));
  // When every rule walked is of the start symbol's cycle, one walk gives
  // both the chance of a phrase and the chances within the cycle.
  std::vector<double> startCycle;
  double phrases = 0;
  if (in.graph.cyclic(static_cast<int>(startComponent)) && components[startComponent] == rules) {
    startCycle = memberChances(in, rules);
    phrases =
        startCycle[static_cast<std::size_t>(std::find(rules.begin(), rules.end(), in.model.start()) - rules.begin())];
  } else {
    phrases = phraseChance(in, rules);
  }
  if (phrases < DEEP_NESTING_CHANCE) return;
  int chain = chainPastTheBound(in, rules);
  if (chain >= 0) reportChain(in, chain, phrases, out);
  std::vector<CycleChance> cycles;
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::vector<int>& component = components[c];
    if (!in.graph.cyclic(static_cast<int>(c)) || !in.graph.reachable(component[0])) continue;
    if (holdsNeverFinishing(in, component)) continue;
    cycles.push_back(
        cycleChance(component, c == startComponent && !startCycle.empty() ? startCycle : memberChances(in, component)));
  }
  bool named = chain >= 0;
  for (const CycleChance& cycle : cycles)
    if (cycle.chance >= DEEP_NESTING_CHANCE) {
      reportCycle(in, cycle, phrases, out);
      named = true;
    }
  if (!named && !cycles.empty())
    reportCycle(in,
                *std::max_element(cycles.begin(), cycles.end(),
                                  [](const CycleChance& a, const CycleChance& b) { return a.chance < b.chance; }),
                phrases, out);
}

}   // namespace

void checkTermination(const CheckInput& in, FindingList& out) {
  checkNeverFinishing(in, out);
  checkDeepNesting(in, out);
}
