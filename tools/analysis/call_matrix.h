// A set of rules as a branching process: for each rule, the alternatives
// it picks from at random, each with the calls it makes of rules of the
// set. Calls of other rules are left out, as if they made no further
// calls. The set is usually one cycle (a strongly connected component).
#pragma once

#include <vector>

#include "expansion_model.h"

struct CallMatrix {
  std::vector<int> rules;   // rule index of each member
  // calls[m][a]: the members that the pieces of alternative a of member m
  // call, one entry a piece.
  std::vector<std::vector<std::vector<int>>> calls;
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
std::vector<double> nestingChance(const CallMatrix& cycle, const std::vector<int>& depths);
