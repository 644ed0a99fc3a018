// The defined rule name closest to a name that names no rule, for a
// finding that suggests the fix.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expansion_model.h"

// Edit distance counted in Shift-JIS characters: a double-byte character
// added, dropped or changed is one edit, as an ASCII letter is.
std::size_t characterDistance(std::string_view a, std::string_view b);

// The most edits a suggestion may be away: one for names of up to four
// characters, two up to eight, and so on; and always fewer than the
// shorter of the two names has, so that one-character names, which are
// all one edit apart, suggest nothing.
std::size_t nearnessBound(std::size_t characters);

class NameSuggestion {
 public:
  // Keeps a reference to the model.
  explicit NameSuggestion(const ExpansionModel& model);
  // The closest rule to name within the bound (the first in file order of
  // equally close ones), or -1. Answers are kept, so a name misspelt many
  // times costs one search.
  int closest(std::string_view name);

 private:
  const ExpansionModel& model_;
  std::vector<std::size_t> characters_;   // of each rule's name
  std::unordered_map<std::string, int> answers_;
};
