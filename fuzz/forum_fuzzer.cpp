// The forum loop on arbitrary bytes as standard input, with a fixed small
// grammar. What the input must make the loop do is worked out from its
// bytes alone and compared with the screen: the prompts shown, the index
// lines (one per cycle, ten per listing), the messages of the batches, and
// nothing printed after the last prompt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/forum.h"
#include "app/screen.h"
#include "app/the_grammar.h"
#include "fuzz/fuzz_check.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/heap.h"
#include "platform/text_reader.h"
#include "tests/support/forum_script.h"
#include "tests/support/memory_stream.h"
#include "tests/support/screen_count.h"

namespace {

constexpr std::size_t LISTING = 10;
constexpr std::size_t MAX_BATCH = 10;

// ASCII phrases, one longer than every field, none holding the prompt, a
// separator or an index mark.
const std::string FIXED_GRAMMAR = std::string("Natterix Data Format Version 0\n") +
                                  "\x81\x97\x95\xB6\n"
                                  "\x81\x81who\x81\x7B"
                                  "does\n"
                                  "a sentence long enough to be cut in every field of the screen\n"
                                  "\x81\x97who\ncats \ndogs \n"
                                  "\x81\x97"
                                  "does\nsleep\nbark at the moon\n";

Natterix* fixedGrammar() {
  static Natterix* grammar = [] {
    TextReader source(FIXED_GRAMMAR.data(), FIXED_GRAMMAR.size());
    return heapCreate<Natterix>(source);
  }();
  return grammar;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  theGrammar = fixedGrammar();
  seedRandom(0);
  MemoryStream screen;
  TextReader input(bytes, size);
  runForum(input, screen.stream());
  std::string out = screen.text();

  ForumScript script = forumScriptOf(bytes, size);
  const std::string prompt = INPUT_PROMPT;
  FUZZ_CHECK(promptsIn(out) == script.prompts);
  FUZZ_CHECK(out.size() >= prompt.size() && out.compare(out.size() - prompt.size(), prompt.size(), prompt) == 0);
  std::size_t indexLines = occurrences(out, "\x81\x9A ") + occurrences(out, "\x81\x99 ");
  FUZZ_CHECK(indexLines == 1 + script.batches + LISTING * script.listings);
  std::size_t messages = occurrences(out, SEPARATOR_LINE);
  FUZZ_CHECK(messages >= script.batches && messages <= MAX_BATCH * script.batches);
  return 0;
}
