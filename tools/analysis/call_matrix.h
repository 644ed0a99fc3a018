// A set of rules as a branching process: for each rule, the alternatives
// it picks from at random, each with the calls it makes of rules of the
// set. Calls of other rules are left out, as if they made no further
// calls. The set is usually one cycle (a strongly connected component),
// or every rule the start symbol reaches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/analysis/expansion_model.h"

// Flat and small, for the largest grammars, whose walks read the whole
// matrix once a level: an alternative that calls one member is one entry
// of `single`, one that calls two an entry of `pair`, one that calls more
// a range of `calls`; one that calls none is only counted.
struct CallMatrix {
  using Member = std::uint16_t;   // holds every rule index
  static_assert(MAX_RULES <= 65536);

  std::vector<int> rules;                 // rule index of each member
  std::vector<double> alternatives;       // number of alternatives of each member
  std::vector<std::size_t> singleStart;   // member m's single calls: singleStart[m] .. [m + 1]
  std::vector<Member> single;
  std::vector<std::size_t> pairStart;   // member m's pairs: pairStart[m] .. [m + 1]
  std::vector<std::array<Member, 2>> pair;
  std::vector<std::size_t> groupStart;   // member m's groups: groupStart[m] .. [m + 1]
  std::vector<std::size_t> groupEnd;     // group g's calls: groupEnd[g - 1] (or 0) .. groupEnd[g]
  std::vector<Member> calls;             // the members called, one entry a piece

  std::size_t size() const { return rules.size(); }
};

CallMatrix callMatrix(const ExpansionModel& model, const std::vector<int>& members);

// The mean number of calls each member makes of members.
std::vector<double> meanCalls(const CallMatrix& cycle);

// The growth factor of a cycle: the spectral radius of its mean matrix
// (entry m, n: the mean number of calls member m makes of member n). A
// phrase's expected size through the cycle is unbounded exactly when it
// is 1 or more. Found by power iteration on the identity plus the matrix
// (which converges for every cycle), between the lower and upper bounds
// that each step gives.
double growthFactor(const CallMatrix& cycle);

// For each member m, the chance that an expansion of it calls a member
// depths[m] levels further down through members (depth 0: chance 1).
// The chances only shrink with the depth; once every member's chance is
// below floor the walk stops, and those members get the last chance found,
// which is at least their own.
std::vector<double> nestingChance(const CallMatrix& set, const std::vector<int>& depths, double floor = 0);
