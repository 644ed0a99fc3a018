#include "call_matrix.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Power iteration stops when its bounds are this close, relative to the
// factor, or after this many steps.
constexpr double CONVERGED = 1e-12;
constexpr int MAX_STEPS = 100000;

std::vector<double> step(const CallMatrix& matrix, const std::vector<double>& x) {
  std::vector<double> y(x);
  for (std::size_t m = 0; m < x.size(); ++m) {
    const auto& alternatives = matrix.calls[m];
    double sum = 0;
    for (const std::vector<int>& calls : alternatives)
      for (int callee : calls) sum += x[static_cast<std::size_t>(callee)];
    y[m] += sum / static_cast<double>(alternatives.size());
  }
  return y;
}

}  // namespace

CallMatrix callMatrix(const ExpansionModel& model, const std::vector<int>& members) {
  CallMatrix matrix{members, {}};
  std::map<int, int> member;
  for (std::size_t m = 0; m < members.size(); ++m) member[members[m]] = static_cast<int>(m);
  for (int r : members) {
    std::vector<std::vector<int>> alternatives;
    for (const ModelAlternative& alternative : model.rule(r).alternatives) {
      std::vector<int> calls;
      for (const ModelPiece& piece : alternative.pieces) {
        auto found = member.find(piece.rule);
        if (found != member.end()) calls.push_back(found->second);
      }
      alternatives.push_back(std::move(calls));
    }
    matrix.calls.push_back(std::move(alternatives));
  }
  return matrix;
}

std::vector<double> meanCalls(const CallMatrix& matrix) {
  std::vector<double> mean;
  for (const auto& alternatives : matrix.calls) {
    std::size_t calls = 0;
    for (const std::vector<int>& a : alternatives) calls += a.size();
    mean.push_back(alternatives.empty() ? 0.0 : static_cast<double>(calls) / static_cast<double>(alternatives.size()));
  }
  return mean;
}

double growthFactor(const CallMatrix& matrix) {
  std::vector<double> x(matrix.rules.size(), 1.0);
  double low = 0, high = 0;
  for (int i = 0; i < MAX_STEPS; ++i) {
    std::vector<double> y = step(matrix, x);
    low = high = y[0] / x[0];
    for (std::size_t m = 1; m < x.size(); ++m) {
      low = std::min(low, y[m] / x[m]);
      high = std::max(high, y[m] / x[m]);
    }
    if (high - low <= CONVERGED * high) break;
    double top = *std::max_element(y.begin(), y.end());
    for (std::size_t m = 0; m < x.size(); ++m) x[m] = y[m] / top;
  }
  return (low + high) / 2 - 1;
}

std::vector<double> nestingChance(const CallMatrix& matrix, const std::vector<int>& depths) {
  const std::size_t n = matrix.rules.size();
  std::vector<double> chance(n, 1.0), found(n, 1.0);
  int deepest = depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
  for (int depth = 1; depth <= deepest; ++depth) {
    std::vector<double> next(n, 0.0);
    for (std::size_t m = 0; m < n; ++m) {
      const auto& alternatives = matrix.calls[m];
      double sum = 0;
      for (const std::vector<int>& calls : alternatives) {
        // 1 - the product of (1 - chance) over the calls, kept exact for
        // chances far below the rounding of 1.
        double logNone = 0;
        for (int callee : calls) logNone += std::log1p(-chance[static_cast<std::size_t>(callee)]);
        sum += -std::expm1(logNone);
      }
      next[m] = alternatives.empty() ? 0.0 : sum / static_cast<double>(alternatives.size());
    }
    chance = std::move(next);
    for (std::size_t m = 0; m < n; ++m)
      if (depths[m] == depth) found[m] = chance[m];
  }
  return found;
}
