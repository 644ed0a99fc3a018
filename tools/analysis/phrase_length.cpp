#include "tools/analysis/phrase_length.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int FULL = LINE_SIZE - 1;            // bytes a phrase keeps
constexpr int LONGER = FULL + 1;               // any length beyond FULL
constexpr int TOO_MANY = MAX_EXPANSIONS + 1;   // any number of calls beyond the bound

// The longest phrase of a call, and the calls it makes (its own included)
// until the phrase is whole or holds FULL bytes.
struct Best {
  int bytes;
  int calls;
  bool operator==(const Best&) const = default;
  bool betterThan(const Best& other) const { return bytes != other.bytes ? bytes > other.bytes : calls < other.calls; }
};

// A call that adds nothing: refused, or of a name without a rule or
// without alternatives.
constexpr Best NOTHING{0, 1};

Best alternativeBest(const ModelAlternative& alternative, const std::vector<Best>& below) {
  if (!alternative.expansion()) return {std::min(static_cast<int>(std::strlen(alternative.text)), LONGER), 1};
  Best sum{0, 1};
  for (const ModelPiece& piece : alternative.pieces) {
    Best part = piece.rule >= 0 ? below[static_cast<std::size_t>(piece.rule)] : NOTHING;
    // Calls made once the phrase is full change nothing of it.
    if (sum.bytes < FULL) sum.calls = std::min(sum.calls + part.calls, TOO_MANY);
    sum.bytes = std::min(sum.bytes + part.bytes, LONGER);
  }
  return sum;
}

}   // namespace

// Round d finds the best of every rule called with d levels left; the
// rounds stop early once nothing changes, which then holds for good.
LongestPhrase longestPhrase(const ExpansionModel& model) {
  if (model.start() < 0) return {0, false, false};
  const auto rules = static_cast<std::size_t>(model.ruleCount());
  std::vector<Best> below(rules, NOTHING), best(rules);
  for (int levels = 1; levels <= MAX_NESTING; ++levels) {
    for (std::size_t r = 0; r < rules; ++r) {
      Best found = NOTHING;
      bool first = true;
      for (const ModelAlternative& alternative : model.alternatives(static_cast<int>(r))) {
        Best candidate = alternativeBest(alternative, below);
        if (first || candidate.betterThan(found)) found = candidate;
        first = false;
      }
      best[r] = found;
    }
    bool settled = best == below;
    below.swap(best);
    if (settled) break;
  }
  Best start = below[static_cast<std::size_t>(model.start())];
  return {static_cast<std::size_t>(std::min(start.bytes, FULL)), start.bytes > FULL, start.calls > MAX_EXPANSIONS};
}
