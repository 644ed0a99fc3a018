// The loaded store seen as the generator walks it: for every alternative,
// the pieces its expansion is cut into and the rule each piece reaches.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "loaded_grammar.h"

struct ModelPiece {
  std::string name;     // bytes of the piece: a rule name, matched exactly
  std::size_t offset;   // where the piece begins in the alternative's text
  int rule;             // the rule it names, or -1
};

struct ModelAlternative {
  std::string text;     // the stored alternative
  long line;
  bool expansion;       // begins with the expansion marker
  std::vector<ModelPiece> pieces;      // empty for plain text
  std::vector<std::size_t> joins;      // offsets of the join markers found
};

struct ModelRule {
  std::string name;
  long line;            // of the header that created it
  std::vector<ModelAlternative> alternatives;
};

class ExpansionModel {
 public:
  explicit ExpansionModel(const LoadedGrammar& loaded);

  const std::vector<ModelRule>& rules() const { return rules_; }
  int ruleCount() const { return static_cast<int>(rules_.size()); }
  const ModelRule& rule(int index) const { return rules_[static_cast<std::size_t>(index)]; }
  // The start symbol's rule, or -1.
  int start() const { return start_; }
  // True when piece leads on: it names a rule that has alternatives.
  bool live(const ModelPiece& piece) const { return piece.rule >= 0 && !rule(piece.rule).alternatives.empty(); }

 private:
  std::vector<ModelRule> rules_;
  int start_;
};
