// The forum in process: a grammar made theGrammar for a while, and the
// screen that the forum loop shows over it.
#pragma once

#include <cstdint>
#include <string>

class Natterix;

// Makes grammar theGrammar while it lives, and theGrammar null again after;
// the grammar stays the caller's and must outlive it.
class ScopedTheGrammar {
 public:
  explicit ScopedTheGrammar(Natterix& grammar);
  ~ScopedTheGrammar();
  ScopedTheGrammar(const ScopedTheGrammar&) = delete;
  ScopedTheGrammar& operator=(const ScopedTheGrammar&) = delete;
};

// The screen that the forum loop shows for input, seeded with seed, over
// the grammar that theGrammar points to.
std::string forumScreen(const std::string& input, std::uint32_t seed);
