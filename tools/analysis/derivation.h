// Where each part of a phrase came from: the phrase made by the program's
// own generator, with the steps it took (the rule, the alternative picked
// and its line), nested as the expansion went. natterix sample --trace
// prints it; the web page's grammar studio shows the same, for the one
// phrase the author opens.
//
// A phrase may take far more steps than anyone reads: a rule of 127 pieces
// naming itself takes over 36,000 before the bounds of generation
// stop it, each quoting up to 511 bytes at up to 256 levels. So a
// derivation is bounded in what it holds and shows, while the phrase is
// still generated whole, with the same draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/analysis/loaded_grammar.h"

// The steps a derivation keeps, outermost first: the rest are counted.
inline constexpr std::size_t DERIVATION_STEPS = 1000;
// Steps deeper than this are indented as this level and say their own.
inline constexpr int DERIVATION_INDENT_LEVELS = 32;
// Bytes kept of a name or an alternative a step quotes, cut at a character.
inline constexpr std::size_t DERIVATION_QUOTE_BYTES = 160;
// The most bytes the lines of one derivation take (traceLines), so that a
// caller without exceptions can ask the heap for them first.
inline constexpr std::size_t DERIVATION_MOST_BYTES =
    (DERIVATION_STEPS + 2) * (2 * DERIVATION_INDENT_LEVELS + 2 * DERIVATION_QUOTE_BYTES + 160);

struct DerivationStep {
  int depth;            // 1 for the rule asked for, 2 for its pieces, ...
  std::string name;     // the rule name asked for, as the piece spells it (cut)
  int rule;             // -1: no rule has that name (or a bound refused the step)
  bool bounded;         // not expanded: a bound of generation was reached
  long line;            // the line of the alternative picked; 0 when none was
  std::string chosen;   // that alternative, as the file holds it (cut)
};

struct Derivation {
  std::string phrase;                  // exactly what generate makes
  std::vector<DerivationStep> steps;   // the first DERIVATION_STEPS, outermost first, then each piece in order
  std::size_t omitted = 0;             // steps taken beyond those
};

// Generates a phrase of the rule name (START_SYMBOL for what compose
// makes) from loaded with the program's generate, taking its draws, and
// records its steps within the bounds above. name stays the caller's.
Derivation derive(LoadedGrammar& loaded, const char* name);

// The phrase that natterix sample --seed seed prints as its number index
// (from 0) for the rule name, with its derivation: the random source is
// seeded, index phrases are drawn without a record, then that one is
// derived. For the studio, which derives only the phrase opened.
Derivation deriveSampled(LoadedGrammar& loaded, const char* name, std::uint32_t seed, long index);

// The steps as lines of text, each indented by its depth, e.g.
//   文 line 14: ＝あいさつ＋相手
//     あいさつ line 21: こんにちは、
// in the grammar's bytes (Shift-JIS); every line ends in a line feed. A
// step deeper than DERIVATION_INDENT_LEVELS begins "[level N] "; text cut
// to DERIVATION_QUOTE_BYTES ends in "…"; omitted steps end the lines as
// "  … and K more steps". At most DERIVATION_MOST_BYTES.
std::string traceLines(const Derivation& derivation);
