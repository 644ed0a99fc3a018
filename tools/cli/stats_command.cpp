// natterix stats: the size of a grammar, and what a sample of its phrases
// looks like against the fields of the screen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "app/screen.h"
#include "grammar/random.h"
#include "tools/analysis/expansion_model.h"
#include "tools/analysis/phrase_length.h"
#include "tools/cli/commands.h"
#include "tools/text/cp932_chars.h"

namespace {

constexpr std::size_t LONGEST_PHRASE = LINE_SIZE - 1;

// How often the phrases of a sample outgrow one field of the screen, and
// how often the field's cut then splits a double-byte character.
struct FieldStats {
  std::size_t bytes;
  long over = 0, splitting = 0;

  void add(std::string_view phrase) {
    if (phrase.size() <= bytes) return;
    ++over;
    splitting += cutsCharacter(phrase, bytes);
  }
};

struct SampleStats {
  long phrases = 0;
  std::size_t totalBytes = 0;
  std::size_t longest = 0;
  long atLimit = 0;
  FieldStats name{NAME_FIELD_BYTES}, title{TITLE_FIELD_BYTES};
  std::unordered_set<std::string> distinct;

  void add(const char* phrase) {
    std::string_view text = phrase;
    ++phrases;
    totalBytes += text.size();
    longest = std::max(longest, text.size());
    atLimit += text.size() == LONGEST_PHRASE;
    name.add(text);
    title.add(text);
    distinct.emplace(text);
  }
};

const char* bytesWord(std::size_t n) { return n == 1 ? "byte" : "bytes"; }

// "3 of 10000 (0.03%)": a count, the whole and the share, with three
// significant digits, so that a small share does not read as none.
std::string share(long part, long whole) {
  char buf[96];
  double percent = whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  std::snprintf(buf, sizeof buf, "%ld of %ld (%.3g%%)", part, whole, percent);
  return buf;
}

void printSize(const LoadedGrammar& loaded) {
  const Natterix& grammar = loaded.grammar();
  long alternatives = 0;
  for (int r = 0; r < grammar.ruleCount; ++r) alternatives += grammar.rules[r]->count;
  std::printf("rules: %d\n", grammar.ruleCount);
  std::printf("alternatives: %ld\n", alternatives);
  ExpansionModel model(loaded);
  LongestPhrase longest = longestPhrase(model);
  std::string note;
  if (longest.cut) note = ", cut there from longer ones";
  if (longest.expansionsMayCut)
    note += std::string(note.empty() ? ", " : "; ") + "or less: the bound of " + std::to_string(MAX_EXPANSIONS) +
            " expansions may cut it";
  std::printf("longest possible phrase: %zu %s%s\n", longest.bytes, bytesWord(longest.bytes), note.c_str());
}

void printField(const FieldStats& field, const char* what, long phrases) {
  std::printf("longer than %zu bytes (%s field): %s\n", field.bytes, what, share(field.over, phrases).c_str());
  std::printf("  cut inside a character: %s\n", share(field.splitting, phrases).c_str());
}

void printSample(const SampleStats& s) {
  std::printf("sample: %ld phrases\n", s.phrases);
  double mean = s.phrases == 0 ? 0.0 : static_cast<double>(s.totalBytes) / static_cast<double>(s.phrases);
  std::printf("mean length: %.1f bytes\n", mean);
  std::printf("longest in the sample: %zu %s\n", s.longest, bytesWord(s.longest));
  std::printf("distinct: %s\n", share(static_cast<long>(s.distinct.size()), s.phrases).c_str());
  printField(s.name, "name", s.phrases);
  printField(s.title, "title", s.phrases);
  std::printf("cut at %zu bytes: %s\n", LONGEST_PHRASE, share(s.atLimit, s.phrases).c_str());
}

}   // namespace

int runStats(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  printSize(*loaded);
  // The seed is told on standard error when it comes from the clock.
  seedRandom(seedFor(options));
  SampleStats stats;
  long count = options.count < 0 ? STATS_PHRASES : options.count;
  for (long i = 0; i < count; ++i) {
    char phrase[LINE_SIZE];
    loaded->grammar().compose(phrase);
    stats.add(phrase);
  }
  printSample(stats);
  return status;
}
