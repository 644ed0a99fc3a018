// What the start symbol reaches.
#include "grammar/markers.h"
#include "tools/checks/checks.h"
#include "tools/text/display_text.h"

namespace {

// Stands in when the start symbol has no rule, and so no line of its own to point to.
constexpr long FIRST_LINE = 1;

// Returns false once it has reported, which makes checkReach stop. A start symbol without
// alternatives counts as no start, since nothing can be reached through it.
bool checkStart(const CheckInput& in, FindingList& out) {
  int start = in.model.start();
  if (start < 0) {
    out.add(FIRST_LINE, FindingKind::NoStart,
            "the grammar has no rule " + quoted(START_SYMBOL) + ", the start symbol: every phrase is empty");
    return false;
  }
  if (in.model.alternativeCount(start) == 0) {
    out.add(in.model.line(start), FindingKind::NoStart,
            "rule " + quoted(START_SYMBOL) + ", the start symbol, has no alternatives: every phrase is empty");
    return false;
  }
  return true;
}

}   // namespace

void checkReach(const CheckInput& in, FindingList& out) {
  // Without a start, nothing is reached and every rule would be reported.
  if (!checkStart(in, out)) return;
  for (int r = 0; r < in.model.ruleCount(); ++r) {
    // A rule gets at most one of the two findings: if it is both unreached and without
    // alternatives, only the first is reported, because no piece in use names it.
    if (!in.graph.reachable(r))
      out.add(in.model.line(r), FindingKind::Unreachable,
              "rule " + quoted(in.model.name(r)) + " is never used: nothing that " + quoted(START_SYMBOL) +
                  " reaches names it");
    else if (in.model.alternativeCount(r) == 0)
      out.add(in.model.line(r), FindingKind::NoAlternatives,
              "rule " + quoted(in.model.name(r)) + " has no alternatives: every piece that names it adds nothing");
  }
}
