// One grammar rule: a name and its alternatives, in the order added.
#pragma once

#include <cstdint>

#include "grammar/grammar_limits.h"

class Kou {
 public:
  // Takes at most the first NAME_LEN bytes of name.
  explicit Kou(const char* name);
  // Releases every alternative's copy, then the array.
  ~Kou();
  Kou(const Kou&) = delete;
  Kou& operator=(const Kou&) = delete;

  // Appends a copy of text, which the rule then owns. 1 when added; 0 when
  // refused (MAX_ITEMS reached, or the array could not grow), the rule
  // unchanged.
  std::int16_t add(const char* text);
  // The name, the rule's own: read through here only.
  const char* getName() const { return name; }
  // One stored alternative at random (the rule's own text, not a copy), or
  // null without a draw when the rule has none.
  const char* pick() const;

  std::int16_t count = 0;
  char** items = nullptr;

 private:
  char name[NAME_LEN + 1];
};
