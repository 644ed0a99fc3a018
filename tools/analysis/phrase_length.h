// The longest phrase a grammar can make, counted without the generator's
// bounds (nesting, expansions, the 511-byte buffer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "expansion_model.h"
#include "rule_graph.h"

// Lengths are counted up to this many bytes; beyond it only "at least".
inline constexpr std::int64_t PHRASE_LENGTH_CAP = std::int64_t{1} << 40;

struct LongestPhrase {
  enum Kind {
    Exact,       // bytes is the longest
    AtLeast,     // longer than PHRASE_LENGTH_CAP, bound or not
    Unbounded,   // a cycle makes phrases of any length, or the start never finishes
  } kind;
  std::int64_t bytes;
};

LongestPhrase longestPhrase(const ExpansionModel& model, const RuleGraph& graph);
