#include "forum_screen.h"

#include "forum.h"
#include "memory_stream.h"
#include "random.h"
#include "text_reader.h"
#include "the_grammar.h"

ScopedTheGrammar::ScopedTheGrammar(Natterix& grammar) { theGrammar = &grammar; }

ScopedTheGrammar::~ScopedTheGrammar() { theGrammar = nullptr; }

std::string forumScreen(const std::string& input, std::uint32_t seed) {
  MemoryStream screen;
  TextReader in(input.data(), input.size());
  seedRandom(seed);
  runForum(in, screen.stream());
  return screen.text();
}
