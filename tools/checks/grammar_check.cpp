/*
 * Runs the checks on a loaded file and sorts their findings by line; after a failed load only the
 * header is reported, and no analysis is built.
 */
#include "tools/checks/grammar_check.h"

#include <algorithm>

#include "tools/checks/checks.h"

std::vector<Finding> checkGrammar(const LoadedGrammar& loaded) {
  FindingList list;
  if (!loaded.loadSucceeded()) {
    checkFirstLine(loaded, list);
  } else {
    ExpansionModel model(loaded);
    RuleGraph graph(model);
    Finishing finishing(model, graph);
    // Holds references only, so the three analyses must outlive the checks below.
    CheckInput in{loaded, model, graph, finishing};
    checkLines(in, list);
    checkRuleHeaders(in, list);
    checkPieces(in, list);
    checkReach(in, list);
    checkTermination(in, list);
    checkEncoding(in, list);
  }
  std::vector<Finding> findings = list.all();
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}
