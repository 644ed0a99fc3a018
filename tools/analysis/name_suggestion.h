// The defined rule name closest to a name that names no rule, for a
// finding that suggests the fix.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/analysis/expansion_model.h"

// Names are compared by edit distance counted in Shift-JIS characters: a
// double-byte character added, dropped or changed is one edit, as an ASCII
// letter is. A suggestion is at most one edit away for names of up to four
// characters, two up to eight, and so on, and always fewer than the shorter
// of the two names has, so that one-character names, which are all one
// edit apart, suggest nothing.
// The one of candidates closest to name by that measure and bound (the
// first of equally close ones), or -1: for a mistyped command as well.
int closestName(std::string_view name, const std::vector<std::string_view>& candidates);

class NameSuggestion {
 public:
  // Searches for at most this many different names, so that a file of
  // countless unknown names stays in proportion; later ones get none.
  static constexpr std::size_t MAX_SEARCHES = 2000;

  explicit NameSuggestion(const ExpansionModel& model);
  // The closest rule to name within the bound (the first in file order of
  // equally close ones), or -1. Answers are kept, so a name misspelt many
  // times costs one search.
  int closest(std::string_view name);

 private:
  std::vector<std::vector<std::string_view>> names_;   // each rule's name, a character an entry
  std::unordered_map<std::string, int> answers_;
};
