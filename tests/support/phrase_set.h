// Every phrase a small grammar can make, worked out from its store rather
// than by drawing: a reference for tests that compare grammars by what they
// say (natterix import against the grammar it converts).
#pragma once

#include <set>
#include <string>

#include "grammar/natterix.h"

// The phrases of the rule name in the grammar's bytes (Shift-JIS), as the
// generator makes them: a plain alternative is itself, an expansion the
// phrases of its pieces one after another (a piece that names no rule, or
// a rule without alternatives, adds nothing). For grammars without
// cycles and short phrases only: no bound of generation is applied.
std::set<std::string> everyPhrase(const Natterix& grammar, const std::string& name);

// Each of heads followed by each of tails.
std::set<std::string> followedBy(const std::set<std::string>& heads, const std::set<std::string>& tails);
