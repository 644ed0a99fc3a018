#include "name_suggestion.h"

#include <algorithm>

#include "sjis_chars.h"

namespace {

constexpr std::size_t CHARACTERS_PER_EDIT = 4;

std::vector<std::string_view> charactersOf(std::string_view text) {
  std::vector<bool> starts = characterStarts(text);
  std::vector<std::string_view> characters;
  std::size_t begin = 0;
  for (std::size_t at = 1; at <= text.size(); ++at)
    if (starts[at]) {
      characters.push_back(text.substr(begin, at - begin));
      begin = at;
    }
  return characters;
}

}  // namespace

std::size_t characterDistance(std::string_view a, std::string_view b) {
  std::vector<std::string_view> x = charactersOf(a), y = charactersOf(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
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

std::size_t nearnessBound(std::size_t characters) {
  return (characters + CHARACTERS_PER_EDIT - 1) / CHARACTERS_PER_EDIT;
}

NameSuggestion::NameSuggestion(const ExpansionModel& model) : model_(model) {
  for (int r = 0; r < model.ruleCount(); ++r) characters_.push_back(characterCount(model.name(r)));
}

int NameSuggestion::closest(std::string_view name) {
  auto [answer, fresh] = answers_.try_emplace(std::string(name), -1);
  if (!fresh) return answer->second;
  const std::size_t own = characterCount(name);
  std::size_t best = nearnessBound(own) + 1;
  for (int r = 0; r < model_.ruleCount(); ++r) {
    std::size_t shorter = std::min(own, characters_[static_cast<std::size_t>(r)]);
    if (shorter == 0) continue;
    std::size_t bound = std::min(nearnessBound(own), shorter - 1);
    std::size_t other = characters_[static_cast<std::size_t>(r)];
    // The distance is at least the difference in length.
    std::size_t apart = own > other ? own - other : other - own;
    if (apart > bound || apart >= best) continue;
    std::size_t distance = characterDistance(name, model_.name(r));
    if (distance <= bound && distance < best) {
      best = distance;
      answer->second = r;
    }
  }
  return answer->second;
}
