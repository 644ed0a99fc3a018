#include "phrase_length.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t NOT_YET = -1;            // no finished phrase found so far
constexpr std::int64_t ANY_LENGTH = INT64_MAX;  // a cycle makes phrases of any length

std::int64_t plus(std::int64_t a, std::int64_t b) {
  if (a == ANY_LENGTH || b == ANY_LENGTH) return ANY_LENGTH;
  return std::min(a + b, PHRASE_LENGTH_CAP);
}

std::int64_t alternativeLength(const ModelAlternative& alternative, const std::vector<std::int64_t>& length) {
  if (!alternative.expansion) return static_cast<std::int64_t>(alternative.text.size());
  std::int64_t sum = 0;
  for (const ModelPiece& piece : alternative.pieces) {
    if (piece.rule < 0) continue;
    std::int64_t part = length[static_cast<std::size_t>(piece.rule)];
    if (part == NOT_YET) return NOT_YET;
    sum = plus(sum, part);
  }
  return sum;
}

std::int64_t ruleLength(const ModelRule& rule, const std::vector<std::int64_t>& length) {
  if (rule.alternatives.empty()) return 0;
  std::int64_t longest = NOT_YET;
  for (const ModelAlternative& alternative : rule.alternatives)
    longest = std::max(longest, alternativeLength(alternative, length));
  return longest;
}

// Within one cycle the longest phrases are found by rounds, each allowing
// one more level of the cycle. A bounded cycle needs no more levels than
// it has rules (a longest phrase never needs a rule twice on one path), so
// a change in the round after that means the lengths grow without end;
// lengths held at the cap settle without telling which.
void settle(const ExpansionModel& model, const std::vector<int>& component, std::vector<std::int64_t>& length) {
  for (std::size_t round = 0; round <= component.size(); ++round) {
    std::vector<std::int64_t> next;
    for (int r : component) next.push_back(ruleLength(model.rule(r), length));
    bool changed = false;
    for (std::size_t m = 0; m < component.size(); ++m) {
      std::int64_t& value = length[static_cast<std::size_t>(component[m])];
      changed = changed || next[m] != value;
      value = next[m];
    }
    if (!changed) return;
  }
  for (int r : component)
    if (length[static_cast<std::size_t>(r)] != NOT_YET) length[static_cast<std::size_t>(r)] = ANY_LENGTH;
}

}  // namespace

LongestPhrase longestPhrase(const ExpansionModel& model, const RuleGraph& graph) {
  if (model.start() < 0) return {LongestPhrase::Exact, 0};
  std::vector<std::int64_t> length(static_cast<std::size_t>(model.ruleCount()), NOT_YET);
  for (const std::vector<int>& component : graph.components()) settle(model, component, length);
  std::int64_t start = length[static_cast<std::size_t>(model.start())];
  if (start == NOT_YET || start == ANY_LENGTH) return {LongestPhrase::Unbounded, 0};
  if (start >= PHRASE_LENGTH_CAP) return {LongestPhrase::AtLeast, PHRASE_LENGTH_CAP};
  return {LongestPhrase::Exact, start};
}
