/*
 * Splits names into characters as views and scans a list of them for the one with the smallest
 * edit distance within a bound set by length. The one-off search splits its candidates on each
 * call, while the class splits the model's rule names once and keeps answers by name. Those splits
 * view the names the model hands out, which must stay in place.
 */
#include "tools/analysis/name_suggestion.h"

#include <algorithm>

#include "tools/text/cp932_chars.h"

namespace {

constexpr std::size_t CHARACTERS_PER_EDIT = 4;

std::vector<std::string_view> charactersOf(std::string_view text) {
  std::vector<bool> starts = characterStarts(text);
  std::vector<std::string_view> characters;
  std::size_t begin = 0;
  // Runs one past the last byte, since the end of the text closes the last character; an empty
  // text gives no characters.
  for (std::size_t at = 1; at <= text.size(); ++at)
    if (starts[at]) {
      characters.push_back(text.substr(begin, at - begin));
      begin = at;
    }
  return characters;
}

std::size_t nearnessBound(std::size_t characters) {
  // Rounds up: 4 characters allow 1 edit, 5 allow 2.
  return (characters + CHARACTERS_PER_EDIT - 1) / CHARACTERS_PER_EDIT;
}

// Edit distance between two names split into characters.
std::size_t distanceOf(const std::vector<std::string_view>& x, const std::vector<std::string_view>& y) {
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    // The value of the row before at j - 1, saved because row is overwritten in place.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// The index in names of the name closest to own within the bound, or -1.
int closestOf(const std::vector<std::string_view>& own, const std::vector<std::vector<std::string_view>>& names) {
  int answer = -1;
  std::size_t best = nearnessBound(own.size()) + 1;
  for (std::size_t r = 0; r < names.size(); ++r) {
    const std::vector<std::string_view>& other = names[r];
    std::size_t shorter = std::min(own.size(), other.size());
    if (shorter == 0) continue;
    // With 5 and 2 characters the bound is min(2, 1) = 1, so the difference in length, 3, already
    // rules the pair out.
    std::size_t bound = std::min(nearnessBound(own.size()), shorter - 1);
    // The distance is at least the difference in length.
    std::size_t apart = own.size() > other.size() ? own.size() - other.size() : other.size() - own.size();
    if (apart > bound || apart >= best) continue;
    std::size_t distance = distanceOf(own, other);
    // Strictly less, so that the first of equally close names stays.
    if (distance <= bound && distance < best) {
      best = distance;
      answer = static_cast<int>(r);
    }
  }
  return answer;
}

}   // namespace

int closestName(std::string_view name, const std::vector<std::string_view>& candidates) {
  std::vector<std::vector<std::string_view>> names;
  for (std::string_view candidate : candidates) names.push_back(charactersOf(candidate));
  return closestOf(charactersOf(name), names);
}

NameSuggestion::NameSuggestion(const ExpansionModel& model) {
  for (int r = 0; r < model.ruleCount(); ++r) names_.push_back(charactersOf(model.name(r)));
}

int NameSuggestion::closest(std::string_view name) {
  if (auto known = answers_.find(std::string(name)); known != answers_.end()) return known->second;
  // Tested after the lookup, so names already answered, -1 included, still get their answer once
  // the table is full.
  if (answers_.size() == MAX_SEARCHES) return -1;
  return answers_[std::string(name)] = closestOf(charactersOf(name), names_);
}
