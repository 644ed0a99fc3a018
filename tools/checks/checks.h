// The checks of a loaded grammar, each group in a file of its own. Every
// check adds its findings to a list; the order of the list is the order of
// the checks, and the report sorts it by line.
#pragma once

#include <string>
#include <vector>

#include "tools/analysis/expansion_model.h"
#include "tools/analysis/finishing.h"
#include "tools/analysis/loaded_grammar.h"
#include "tools/analysis/rule_graph.h"
#include "tools/checks/finding.h"

class FindingList {
 public:
  void add(long line, FindingKind kind, std::string message) {
    findings_.push_back({line, kind, std::move(message), 0, {}, {}});
  }
  void add(Finding finding) { findings_.push_back(std::move(finding)); }
  const std::vector<Finding>& all() const { return findings_; }

 private:
  std::vector<Finding> findings_;
};

struct CheckInput {
  const LoadedGrammar& loaded;
  const ExpansionModel& model;
  const RuleGraph& graph;
  const Finishing& finishing;
};

// "1 rule", "2 rules": n and the word for one or for many.
inline std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The header line, for a grammar that failed to load.
void checkFirstLine(const LoadedGrammar& loaded, FindingList& out);

// Lines as the loader cut and sorted them: long lines, NUL, Ctrl-Z, lone
// carriage returns, misplaced or mistyped markers, text before the first
// rule header.
void checkLines(const CheckInput& in, FindingList& out);
// Rule headers: names cut to NAME_LEN bytes, merged or reopened rules, the limits.
void checkRuleHeaders(const CheckInput& in, FindingList& out);
// Pieces of expansions: undefined (with the closest rule name when one is
// near), too long, empty, cut inside a character, joined with a look-alike.
void checkPieces(const CheckInput& in, FindingList& out);
// The start symbol, unreachable rules, reachable rules without alternatives.
void checkReach(const CheckInput& in, FindingList& out);
// Rules that never finish (at the cause, and a pointer from each rule
// that waits on it), and expansion that nests past the bound: through
// cycles, or through a chain of rules.
void checkTermination(const CheckInput& in, FindingList& out);
// Shift-JIS validity and characters of ambiguous width.
void checkEncoding(const CheckInput& in, FindingList& out);
