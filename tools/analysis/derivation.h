// Where each part of a phrase came from: the phrase made by the program's
// own generator, with every step it took (the rule, the alternative picked
// and its line), nested as the expansion went. natterix sample --trace
// prints it; the grammar studio of the web page shows the same.
#pragma once

#include <string>
#include <vector>

#include "tools/analysis/loaded_grammar.h"

struct DerivationStep {
  int depth;            // 1 for the rule asked for, 2 for its pieces, ...
  std::string name;     // the rule name asked for, as the piece spells it
  int rule;             // -1: no rule has that name (or a bound refused the step)
  bool bounded;         // not expanded: a bound of generation was reached
  long line;            // the line of the alternative picked; 0 when none was
  std::string chosen;   // that alternative, as the file holds it
};

struct Derivation {
  std::string phrase;                  // exactly what generate makes
  std::vector<DerivationStep> steps;   // outermost first, then each piece in order
};

// Generates a phrase of the rule name (START_SYMBOL for what compose
// makes) from loaded with the program's generate, taking its draws, and
// records its steps. name stays the caller's.
Derivation derive(LoadedGrammar& loaded, const char* name);

// The steps as lines of text, each indented by its depth, e.g.
//   文 line 14: ＝あいさつ＋相手
//     あいさつ line 21: こんにちは、
// in the grammar's bytes (Shift-JIS); every line ends in a line feed.
std::string traceLines(const Derivation& derivation);
