/*
 * Turns a set of grammar rules into a flat matrix of who calls whom and computes figures of a
 * branching process from it. callMatrix builds the matrix; the other functions only read it,
 * through sumOver, which hides the split into singles, pairs and groups. Calls and results are
 * numbered by a rule's position in the member list, not by its rule index. growthFactor repeats
 * step until its bounds meet, while nestingChance walks down one level of calls at a time.
 */
#include "tools/analysis/call_matrix.h"

#include <algorithm>

namespace {

// Power iteration stops when its bounds are this close, relative to the
// factor, or after this many steps.
constexpr double CONVERGED = 1e-12;
constexpr int MAX_STEPS = 100000;

// With groupEnd 3, 7, group 1 covers calls 3 to 6.
std::size_t groupBegin(const CallMatrix& matrix, std::size_t group) {
  return group == 0 ? 0 : matrix.groupEnd[group - 1];
}

// The sum over member m's alternatives of each(first, last) over the
// members its calls, one alternative at a time.
template <typename Each>
double sumOver(const CallMatrix& matrix, std::size_t m, Each each) {
  // Alternatives that call no member have no entry and so add nothing here; callers still count
  // them by dividing by alternatives[m].
  double sum = 0;
  for (std::size_t s = matrix.singleStart[m]; s < matrix.singleStart[m + 1]; ++s)
    sum += each(&matrix.single[s], &matrix.single[s] + 1);
  for (std::size_t p = matrix.pairStart[m]; p < matrix.pairStart[m + 1]; ++p)
    sum += each(matrix.pair[p].data(), matrix.pair[p].data() + 2);
  for (std::size_t g = matrix.groupStart[m]; g < matrix.groupStart[m + 1]; ++g)
    sum += each(matrix.calls.data() + groupBegin(matrix, g), matrix.calls.data() + matrix.groupEnd[g]);
  return sum;
}

std::vector<double> step(const CallMatrix& matrix, const std::vector<double>& x) {
  // Starting from a copy of x supplies the identity part. The sums read x and not y, so a member's
  // new value can't leak into those after it.
  std::vector<double> y(x);
  for (std::size_t m = 0; m < x.size(); ++m) {
    double sum = sumOver(matrix, m, [&](const CallMatrix::Member* begin, const CallMatrix::Member* end) {
      double part = 0;
      for (const CallMatrix::Member* c = begin; c < end; ++c) part += x[*c];
      return part;
    });
    y[m] += sum / matrix.alternatives[m];
  }
  return y;
}

}   // namespace

CallMatrix callMatrix(const ExpansionModel& model, const std::vector<int>& members) {
  CallMatrix matrix;
  matrix.rules = members;
  // The inverse of members: rule index to position, -1 for a rule outside the set.
  std::vector<int> member(static_cast<std::size_t>(model.ruleCount()), -1);
  for (std::size_t m = 0; m < members.size(); ++m) member[static_cast<std::size_t>(members[m])] = static_cast<int>(m);
  std::vector<CallMatrix::Member> called;
  auto starts = [&matrix] {
    matrix.singleStart.push_back(matrix.single.size());
    matrix.pairStart.push_back(matrix.pair.size());
    matrix.groupStart.push_back(matrix.groupEnd.size());
  };
  for (int r : members) {
    matrix.alternatives.push_back(model.alternativeCount(r));
    starts();
    for (const ModelAlternative& alternative : model.alternatives(r)) {
      called.clear();
      for (const ModelPiece& piece : alternative.pieces)
        if (piece.rule >= 0 && member[static_cast<std::size_t>(piece.rule)] >= 0)
          called.push_back(static_cast<CallMatrix::Member>(member[static_cast<std::size_t>(piece.rule)]));
      // A member named twice in an alternative stays twice in called, so both calls count.
      if (called.size() == 1) {
        matrix.single.push_back(called[0]);
      } else if (called.size() == 2) {
        matrix.pair.push_back({called[0], called[1]});
      } else if (called.size() > 2) {
        matrix.calls.insert(matrix.calls.end(), called.begin(), called.end());
        matrix.groupEnd.push_back(matrix.calls.size());
      }
    }
  }
  // One more entry closes the last member's ranges, since readers look at index m + 1.
  starts();
  return matrix;
}

std::vector<double> meanCalls(const CallMatrix& matrix) {
  std::vector<double> mean;
  for (std::size_t m = 0; m < matrix.size(); ++m) {
    // Alternatives calling 0, 1 and 3 members give 4 / 3.
    double calls = sumOver(matrix, m, [](const CallMatrix::Member* begin, const CallMatrix::Member* end) {
      return static_cast<double>(end - begin);
    });
    mean.push_back(matrix.alternatives[m] == 0 ? 0.0 : calls / matrix.alternatives[m]);
  }
  return mean;
}

double growthFactor(const CallMatrix& matrix) {
  std::vector<double> x(matrix.size(), 1.0);
  double low = 0, high = 0;
  for (int i = 0; i < MAX_STEPS; ++i) {
    std::vector<double> y = step(matrix, x);
    // While x is positive, the smallest and largest ratio y / x enclose the spectral radius of the
    // identity plus the matrix.
    low = high = y[0] / x[0];
    for (std::size_t m = 1; m < x.size(); ++m) {
      low = std::min(low, y[m] / x[m]);
      high = std::max(high, y[m] / x[m]);
    }
    if (high - low <= CONVERGED * high) break;
    double top = *std::max_element(y.begin(), y.end());
    // Scaling the largest entry to 1 keeps x from overflowing and leaves the ratios as they were.
    for (std::size_t m = 0; m < x.size(); ++m) x[m] = y[m] / top;
  }
  // Takes the identity's 1 off again. One member with two alternatives, one calling it twice,
  // gives y = 1 + 2 / 2 = 2, so the factor is 1.
  return (low + high) / 2 - 1;
}

std::vector<double> nestingChance(const CallMatrix& matrix, const std::vector<int>& depths, double floor) {
  const std::size_t n = matrix.size();
  std::vector<double> chance(n, 1.0), found(n, 1.0);
  int deepest = depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
  for (int depth = 1; depth <= deepest; ++depth) {
    // A separate vector, because every member must read the chances of the level before.
    std::vector<double> next(n, 0.0);
    for (std::size_t m = 0; m < n; ++m) {
      // The chance that some call of the alternative goes on: 1 - the
      // product of (1 - chance), summed one call at a time as p + h (1 - p),
      // which stays exact for chances far below the rounding of 1.
      double sum = sumOver(matrix, m, [&](const CallMatrix::Member* begin, const CallMatrix::Member* end) {
        // Two calls with chance 0.5 each give 0.5, then 0.5 + 0.5 * 0.5 = 0.75.
        double any = 0;
        for (const CallMatrix::Member* c = begin; c < end; ++c) any += chance[*c] * (1 - any);
        return any;
      });
      next[m] = matrix.alternatives[m] == 0 ? 0.0 : sum / matrix.alternatives[m];
    }
    chance = std::move(next);
    bool open = false;   // a member still deeper than depth, with a chance of floor or more
    for (std::size_t m = 0; m < n; ++m) {
      if (depths[m] == depth) found[m] = chance[m];
      if (depths[m] > depth) {
        // Provisional: overwritten at each level until the member's own depth, and kept if the
        // walk stops early. With floor 0 it runs to the deepest member.
        found[m] = chance[m];
        open = open || chance[m] >= floor;
      }
    }
    if (!open) break;
  }
  return found;
}
