// What the start symbol reaches.
#include "checks.h"
#include "display_text.h"
#include "markers.h"

namespace {

constexpr long FIRST_LINE = 1;

bool checkStart(const CheckInput& in, FindingList& out) {
  int start = in.model.start();
  if (start < 0) {
    out.add(FIRST_LINE, FindingKind::NoStart,
            "the grammar has no rule " + quoted(START_SYMBOL) + ", the start symbol: every phrase is empty");
    return false;
  }
  if (in.model.rule(start).alternatives.empty()) {
    out.add(in.model.rule(start).line, FindingKind::NoStart,
            "rule " + quoted(START_SYMBOL) + ", the start symbol, has no alternatives: every phrase is empty");
    return false;
  }
  return true;
}

}  // namespace

void checkReach(const CheckInput& in, FindingList& out) {
  // Without a start, nothing is reached and every rule would be reported.
  if (!checkStart(in, out)) return;
  for (int r = 0; r < in.model.ruleCount(); ++r) {
    const ModelRule& rule = in.model.rule(r);
    if (!in.graph.reachable(r))
      out.add(rule.line, FindingKind::Unreachable,
              "rule " + quoted(rule.name) + " is never used: nothing that " + quoted(START_SYMBOL) +
                  " reaches names it");
    else if (rule.alternatives.empty())
      out.add(rule.line, FindingKind::NoAlternatives,
              "rule " + quoted(rule.name) + " has no alternatives: every piece that names it adds nothing");
  }
}
