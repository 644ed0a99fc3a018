// Every check of a grammar file, as `natterix check` runs them.
#pragma once

#include <vector>

#include "tools/analysis/loaded_grammar.h"
#include "tools/checks/finding.h"

// The findings for the loaded file, sorted by line (findings of one line in
// the order the checks made them).
std::vector<Finding> checkGrammar(const LoadedGrammar& loaded);
