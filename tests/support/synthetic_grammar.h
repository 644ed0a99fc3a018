// Generated grammars of any size for the benchmarks and the tests: the same
// text for the same arguments on every run, so that timings compare.
#pragma once

#include <string>

// A data file of `rules` rules of `alternatives` alternatives each. Rule 0
// is the start symbol and expands into later rules; the others mix plain
// lines of 44 bytes with expansions that name two later rules, so
// every phrase finishes. 4096 rules of 64 alternatives make about 10 MB.
std::string syntheticGrammar(int rules, int alternatives);

// The largest grammars in the other form: `rules` rules of `alternatives`
// short alternatives each. Rule 0 is the start symbol and names later
// rules; the others hold plain lines of 8 bytes (4096 x 4096 make about
// 151 MB) or, with `named`, each names a later rule (the last is plain).
std::string shortGrammar(int rules, int alternatives, bool named);

// A grammar that nests to the depth bound on every phrase: the start symbol
// names one plain rule and then itself again.
std::string deepGrammar();

// A grammar whose phrases branch until the bound on expansions stops them:
// the start symbol is mostly itself twice over.
std::string bushyGrammar();

// Grammars whose phrases take the most steps before the bounds of
// generation stop them, for the bounds of a derivation:
// - the start symbol's one alternative names itself `pieces` times (127
//   pieces: the longest such line the loader keeps whole);
std::string selfNamingGrammar(int pieces);
// - the start symbol and one other rule name each other twice over;
std::string twoRuleCycle();
// - `levels` rules, each naming the next twice, the last plain text: a
//   phrase of 2^levels pieces were it not for the bound on expansions.
std::string doublingLevels(int levels);
