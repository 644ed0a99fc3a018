/*
 * Runs the forum loop on input held in memory and returns what it wrote.
 */
#include "tests/support/forum_screen.h"

#include "app/forum.h"
#include "app/the_grammar.h"
#include "grammar/random.h"
#include "platform/text_reader.h"
#include "tests/support/memory_stream.h"

ScopedTheGrammar::ScopedTheGrammar(Natterix& grammar) { theGrammar = &grammar; }

// Scopes do not nest: when an inner one ends, theGrammar is null, not the outer grammar.
ScopedTheGrammar::~ScopedTheGrammar() { theGrammar = nullptr; }

std::string forumScreen(const std::string& input, std::uint32_t seed) {
  MemoryStream screen;
  TextReader in(input.data(), input.size());
  seedRandom(seed);
  runForum(in, screen.stream());
  return screen.text();
}
