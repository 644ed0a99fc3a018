// Generation and the screen printers. The input is a seed (its first four
// bytes) and a grammar (the rest). Several phrases are composed into phrase
// buffers of their own heap blocks, so that a byte written past one is
// caught at once, and compared with the plain model drawing from the same
// seed: the same phrase, the same result pointer, the same number of draws.
// Then every printer writes into a memory stream, and its line is checked
// against the layout filled with the model's phrases.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/screen.h"
#include "app/the_grammar.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/reference_grammar.h"
#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/heap.h"
#include "platform/text_reader.h"
#include "tests/support/memory_stream.h"

namespace {

constexpr std::size_t SEED_BYTES = 4;
constexpr std::uint32_t COMPOSES = 6;
constexpr std::uint32_t PRINTER_SEEDS = 3;
constexpr std::size_t NAME_FIELD = 8;
constexpr std::size_t TITLE_FIELD = 40;
constexpr std::size_t CHAT_NAME = 8;
const std::string MARKS[2] = {"\x81\x9A", "\x81\x99"};

class PhraseBuffer {
 public:
  PhraseBuffer() : text_(static_cast<char*>(std::malloc(LINE_SIZE))) {}
  ~PhraseBuffer() { std::free(text_); }
  PhraseBuffer(const PhraseBuffer&) = delete;
  PhraseBuffer& operator=(const PhraseBuffer&) = delete;
  char* text() { return text_; }

 private:
  char* text_;
};

std::uint32_t seedOf(const std::uint8_t* data) {
  std::uint32_t seed = 0;
  for (std::size_t i = 0; i < SEED_BYTES; ++i) seed |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  return seed;
}

// The model's phrase, or the empty string the buffer holds without one.
std::string modelPhrase(const ReferenceGrammar& model) {
  std::string phrase;
  referenceCompose(model, phrase);
  return phrase;
}

// pattern: 'd' a digit, 'n' a digit or a blank, any other byte itself.
bool matches(const std::string& text, std::size_t at, const std::string& pattern) {
  if (text.size() < at + pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = text[at + i];
    bool digit = c >= '0' && c <= '9';
    if (pattern[i] == 'd' ? !digit : pattern[i] == 'n' ? !(digit || c == ' ') : c != pattern[i]) return false;
  }
  return true;
}

std::string rightAligned(const std::string& phrase, std::size_t width) {
  std::string cut = phrase.substr(0, width);
  return std::string(width - cut.size(), ' ') + cut;
}

void checkCompose(Natterix& grammar, const ReferenceGrammar& model, std::uint32_t seed) {
  PhraseBuffer buffer;
  seedRandom(seed);
  char* result = grammar.compose(buffer.text());
  int drawAfter = nextRandom();
  seedRandom(seed);
  std::string expected;
  bool produced = referenceCompose(model, expected);
  FUZZ_CHECK(result == (produced ? buffer.text() : nullptr));
  FUZZ_CHECK(expected == buffer.text());
  FUZZ_CHECK(drawAfter == nextRandom());
}

void checkIndexLine(const ReferenceGrammar& model, std::uint32_t seed) {
  seedRandom(seed);
  std::string name = modelPhrase(model);
  std::string title = modelPhrase(model);
  std::string shownTitle = title.empty() ? " " : title.substr(0, TITLE_FIELD);
  MemoryStream screen;
  seedRandom(seed);
  showIndexLine(screen.stream());
  std::string line = screen.text();
  FUZZ_CHECK(line.size() == 38 + shownTitle.size() + 1);
  FUZZ_CHECK(matches(line, 0, "dd"));
  FUZZ_CHECK(line.substr(2, 2) == MARKS[0] || line.substr(2, 2) == MARKS[1]);
  FUZZ_CHECK(matches(line, 4, " nnnd dd/dd/dd dd:dd "));
  FUZZ_CHECK(line.substr(25, NAME_FIELD) == rightAligned(name, NAME_FIELD));
  FUZZ_CHECK(matches(line, 33, " nnd "));
  FUZZ_CHECK(line.substr(38) == shownTitle + "\n");
}

void checkHeaders(const ReferenceGrammar& model, std::uint32_t seed) {
  seedRandom(seed);
  std::string name = modelPhrase(model);
  std::string title = modelPhrase(model);
  for (bool titled : {true, false}) {
    MemoryStream screen;
    showMessageHeader(screen.stream(), name.c_str(), title.c_str(), titled);
    std::string line = screen.text();
    FUZZ_CHECK(matches(line, 0, "dd/dd/dd dd:dd:dd "));
    FUZZ_CHECK(line.substr(18, NAME_FIELD) == rightAligned(name, NAME_FIELD));
    std::string rest = titled ? " " + title.substr(0, TITLE_FIELD) + "\n" : "  \n";
    FUZZ_CHECK(line.substr(26) == rest);
  }
}

void checkBodySlot(const ReferenceGrammar& model, std::uint32_t seed) {
  seedRandom(seed);
  std::string expected;
  if (randomBelow(3) > 0) {
    std::string phrase;
    expected = referenceCompose(model, phrase) ? phrase + "\n" : "(null)\n";
  } else if (randomBelow(2) > 0) {
    expected = "\n";
  }
  PhraseBuffer buffer;
  MemoryStream screen;
  seedRandom(seed);
  showBodySlot(screen.stream(), buffer.text());
  FUZZ_CHECK(screen.text() == expected);
}

void checkChatLine(const ReferenceGrammar& model, std::uint32_t seed) {
  seedRandom(seed);
  std::string name = modelPhrase(model);
  std::string text = modelPhrase(model);
  MemoryStream screen;
  seedRandom(seed);
  showChatLine(screen.stream());
  std::string line = screen.text();
  FUZZ_CHECK(matches(line, 0, "\n#dd "));
  FUZZ_CHECK(line.substr(5) == name.substr(0, CHAT_NAME) + ">" + text + "\a\n");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < SEED_BYTES) return 0;
  std::uint32_t seed = seedOf(data);
  const char* grammarBytes = reinterpret_cast<const char*>(data + SEED_BYTES);
  std::size_t grammarSize = size - SEED_BYTES;
  TextReader source(grammarBytes, grammarSize);
  Natterix* grammar = heapCreate<Natterix>(source);
  ReferenceGrammar model = referenceLoad(grammarBytes, grammarSize);
  FUZZ_CHECK(sameStore(*grammar, model));
  theGrammar = grammar;
  for (std::uint32_t i = 0; i < COMPOSES; ++i) checkCompose(*grammar, model, seed + i);
  // Several seeds, so that a body slot shows each of its three outcomes.
  for (std::uint32_t i = 0; i < PRINTER_SEEDS; ++i) {
    checkIndexLine(model, seed + i);
    checkHeaders(model, seed + i);
    checkBodySlot(model, seed + i);
    checkChatLine(model, seed + i);
  }
  theGrammar = nullptr;
  heapDestroy(grammar);
  return 0;
}
