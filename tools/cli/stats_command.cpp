// natterix stats: the size of a grammar, and what a sample of its phrases
// looks like against the fields of the screen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "commands.h"
#include "expansion_model.h"
#include "phrase_length.h"
#include "random.h"
#include "rule_graph.h"

namespace {

// Bytes the screen shows of a sender name and of a title.
constexpr std::size_t NAME_FIELD = 8;
constexpr std::size_t TITLE_FIELD = 40;
constexpr std::size_t LONGEST_PHRASE = LINE_SIZE - 1;

struct SampleStats {
  long phrases = 0;
  std::size_t totalBytes = 0;
  std::size_t longest = 0;
  long overName = 0, overTitle = 0, atLimit = 0;
  std::unordered_set<std::string> distinct;

  void add(const char* phrase) {
    std::size_t bytes = std::strlen(phrase);
    ++phrases;
    totalBytes += bytes;
    longest = std::max(longest, bytes);
    overName += bytes > NAME_FIELD;
    overTitle += bytes > TITLE_FIELD;
    atLimit += bytes == LONGEST_PHRASE;
    distinct.insert(phrase);
  }
};

const char* bytesWord(std::size_t n) { return n == 1 ? "byte" : "bytes"; }

double percent(long part, long whole) { return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

void printSize(LoadedGrammar& loaded) {
  const Natterix& grammar = loaded.grammar();
  long alternatives = 0;
  for (int r = 0; r < grammar.ruleCount; ++r) alternatives += grammar.rules[r]->count;
  std::printf("rules: %d\n", grammar.ruleCount);
  std::printf("alternatives: %ld\n", alternatives);
  ExpansionModel model(loaded);
  RuleGraph graph(model);
  LongestPhrase longest = longestPhrase(model, graph);
  auto bytes = static_cast<std::size_t>(longest.bytes);
  if (longest.kind == LongestPhrase::Unbounded)
    std::printf("longest possible phrase: unbounded\n");
  else if (longest.kind == LongestPhrase::AtLeast)
    std::printf("longest possible phrase: more than %zu bytes (cut at %zu)\n", bytes, LONGEST_PHRASE);
  else if (bytes > LONGEST_PHRASE)
    std::printf("longest possible phrase: %zu bytes (cut at %zu)\n", bytes, LONGEST_PHRASE);
  else
    std::printf("longest possible phrase: %zu %s\n", bytes, bytesWord(bytes));
}

void printSample(const SampleStats& s, std::uint32_t seed) {
  std::printf("sample: %ld phrases, seed %u\n", s.phrases, static_cast<unsigned>(seed));
  double mean = s.phrases == 0 ? 0.0 : static_cast<double>(s.totalBytes) / static_cast<double>(s.phrases);
  std::printf("mean length: %.1f bytes\n", mean);
  std::printf("longest in the sample: %zu %s\n", s.longest, bytesWord(s.longest));
  std::printf("distinct: %.1f%%\n", percent(static_cast<long>(s.distinct.size()), s.phrases));
  std::printf("longer than %zu bytes (name field): %.1f%%\n", NAME_FIELD, percent(s.overName, s.phrases));
  std::printf("longer than %zu bytes (title field): %.1f%%\n", TITLE_FIELD, percent(s.overTitle, s.phrases));
  std::printf("cut at %zu bytes: %.1f%%\n", LONGEST_PHRASE, percent(s.atLimit, s.phrases));
}

}  // namespace

int runStats(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  printSize(*loaded);
  std::uint32_t seed = seedFor(options);
  seedRandom(seed);
  SampleStats stats;
  long count = options.count < 0 ? STATS_PHRASES : options.count;
  for (long i = 0; i < count; ++i) {
    char phrase[LINE_SIZE];
    loaded->grammar().compose(phrase);
    stats.add(phrase);
  }
  printSample(stats, seed);
  return status;
}
