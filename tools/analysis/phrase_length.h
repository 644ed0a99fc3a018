// The longest phrase a grammar makes, under the generator's bounds: a
// call MAX_NESTING + 1 levels deep adds nothing, and a phrase keeps its
// first LINE_SIZE - 1 bytes; the bound of MAX_EXPANSIONS calls is told
// apart where it may cut the longest phrase.
#pragma once

#include <cstddef>

#include "tools/analysis/expansion_model.h"

struct LongestPhrase {
  std::size_t bytes;   // at most LINE_SIZE - 1
  bool cut;            // the rules make longer phrases, which are cut to bytes
  // The longest phrase found may take more than MAX_EXPANSIONS calls before
  // it is whole: bytes is then only an upper bound.
  bool expansionsMayCut;
};

LongestPhrase longestPhrase(const ExpansionModel& model);
