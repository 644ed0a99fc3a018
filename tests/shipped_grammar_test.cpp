// The shipped grammar, as the program reads it from the build directory:
// big and varied enough, every name it uses defined, every rule reachable
// and able to finish well within the generator's bounds, and nothing on
// screen that a modern terminal draws narrower than its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grammar/grammar_limits.h"
#include "grammar/markers.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "tests/support/cp932_text.h"

namespace {

constexpr int MIN_RULES = 40;
constexpr int MIN_ALTERNATIVES = 600;
constexpr int VARIETY_SAMPLES = 10000;
constexpr int MIN_DISTINCT = VARIETY_SAMPLES * 8 / 10;
constexpr int LENGTH_SAMPLES = 100000;
constexpr int WALK_SAMPLES = 100000;
// "Far from a bound": no sample uses more than this share of it.
constexpr int BOUND_SHARE_DIVISOR = 4;
// A fixed seed, so that a failure can be replayed.
constexpr std::uint32_t SEED = 1993;

// East Asian Ambiguous characters that CP932 can hold all lie in these two
// ranges, and every CP932 character in them is ambiguous (checked against
// Unicode 14 for each character glibc's CP932 decodes): the Latin-1 signs,
// Greek, Cyrillic, punctuation such as ※ and ‥, letterlike signs, Roman
// numerals, arrows, mathematical signs, ①..⑳, box drawing, geometric
// shapes, ★☆, music signs; and the user-defined area. Kana, kanji,
// full-width and half-width forms are all outside them.
struct CodeRange {
  char32_t first;
  char32_t last;
};
constexpr CodeRange AMBIGUOUS_IN_CP932[] = {{0x00A7, 0x266F}, {0xE000, 0xE757}};

// For failure messages: Shift-JIS shown as UTF-8. A phrase cut at a byte
// count may end in half a character, which is left out.
std::string readable(const std::string& cp932) {
  if (auto whole = convert(cp932, "CP932", "UTF-8")) return *whole;
  if (auto cut = convert(cp932.substr(0, cp932.size() - 1), "CP932", "UTF-8")) return *cut;
  return "(not CP932)";
}

std::optional<std::u32string> codePoints(const std::string& cp932) {
  auto utf32 = convert(cp932, "CP932", "UTF-32LE");
  if (!utf32) return std::nullopt;
  std::u32string points;
  for (std::size_t i = 0; i + 3 < utf32->size(); i += 4) {
    auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>((*utf32)[i + k])); };
    points += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  }
  return points;
}

bool isAmbiguous(char32_t c) {
  return std::any_of(std::begin(AMBIGUOUS_IN_CP932), std::end(AMBIGUOUS_IN_CP932),
                     [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// The rule names of an expansion alternative, cut at each join marker by a
// plain byte search as generation cuts them; nullopt for a plain one.
std::optional<std::vector<std::string>> piecesOf(const char* alternative) {
  if (std::strncmp(alternative, EXPANSION_MARKER, MARKER_BYTES) != 0) return std::nullopt;
  std::vector<std::string> pieces;
  const char* piece = alternative + MARKER_BYTES;
  for (const char* join; (join = std::strstr(piece, JOIN_MARKER)) != nullptr; piece = join + MARKER_BYTES)
    pieces.emplace_back(piece, join);
  pieces.emplace_back(piece);
  return pieces;
}

std::string listed(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

// How far one phrase went: calls of generate, and the deepest level, the
// call made by compose being level 1, as the generator counts them.
struct Walk {
  int calls = 0;
  int deepest = 0;
};

class ShippedGrammar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(grammar.error, 0) << "cannot load " << SHIPPED_GRAMMAR;
    seedRandom(SEED);
  }

  Kou& rule(int index) { return *grammar.rules[index]; }

  // Follows one random phrase's choices the way generation makes them,
  // without building its text; stops at the generator's own bounds.
  void walk(const std::string& name, int level, Walk& w) {
    ++w.calls;
    w.deepest = std::max(w.deepest, level);
    if (w.calls > MAX_EXPANSIONS || level > MAX_NESTING) return;
    int index = grammar.find(name.c_str());
    if (index < 0) return;
    const char* chosen = rule(index).pick();
    if (chosen == nullptr) return;
    if (auto pieces = piecesOf(chosen))
      for (const std::string& piece : *pieces) walk(piece, level + 1, w);
  }

  Natterix grammar{SHIPPED_GRAMMAR};
};

TEST_F(ShippedGrammar, HasEnoughRulesAndAlternatives) {
  int distinct = 0;
  for (int i = 0; i < grammar.ruleCount; ++i)
    distinct += static_cast<int>(std::set<std::string>(rule(i).items, rule(i).items + rule(i).count).size());
  EXPECT_GE(grammar.ruleCount, MIN_RULES);
  // A repeated line weights a choice but adds no variety: count each once.
  EXPECT_GE(distinct, MIN_ALTERNATIVES);
}

TEST_F(ShippedGrammar, ComposesVariedPhrases) {
  std::set<std::string> seen;
  char phrase[LINE_SIZE];
  for (int i = 0; i < VARIETY_SAMPLES; ++i) {
    ASSERT_EQ(grammar.compose(phrase), phrase);
    seen.insert(phrase);
  }
  EXPECT_GE(static_cast<int>(seen.size()), MIN_DISTINCT);
}

TEST_F(ShippedGrammar, NoPhraseFillsThePhraseBuffer) {
  // The generator cuts a phrase after LINE_SIZE - 1 bytes, so a phrase of
  // that length may have been cut.
  std::string longest;
  char phrase[LINE_SIZE];
  for (int i = 0; i < LENGTH_SAMPLES; ++i) {
    ASSERT_EQ(grammar.compose(phrase), phrase);
    if (std::strlen(phrase) > longest.size()) longest = phrase;
  }
  EXPECT_LT(longest.size(), LINE_SIZE - 1u) << readable(longest);
}

TEST_F(ShippedGrammar, EveryNameInAnExpansionIsARule) {
  std::vector<std::string> missing;
  for (int i = 0; i < grammar.ruleCount; ++i)
    for (int k = 0; k < rule(i).count; ++k)
      if (auto pieces = piecesOf(rule(i).items[k]))
        for (const std::string& piece : *pieces)
          if (grammar.find(piece.c_str()) < 0)
            missing.push_back(readable(rule(i).getName()) + ": \"" + readable(piece) + "\" in " +
                              readable(rule(i).items[k]));
  EXPECT_TRUE(missing.empty()) << listed(missing);
}

TEST_F(ShippedGrammar, EveryRuleIsReachableFromTheStartSymbol) {
  int start = grammar.find(START_SYMBOL);
  ASSERT_GE(start, 0);
  std::vector<bool> reached(grammar.ruleCount);
  std::vector<int> todo{start};
  reached[start] = true;
  while (!todo.empty()) {
    int current = todo.back();
    todo.pop_back();
    for (int k = 0; k < rule(current).count; ++k)
      if (auto pieces = piecesOf(rule(current).items[k]))
        for (const std::string& piece : *pieces) {
          int next = grammar.find(piece.c_str());
          if (next >= 0 && !reached[next]) {
            reached[next] = true;
            todo.push_back(next);
          }
        }
  }
  std::vector<std::string> unreached;
  for (int i = 0; i < grammar.ruleCount; ++i)
    if (!reached[i]) unreached.push_back(readable(rule(i).getName()));
  EXPECT_TRUE(unreached.empty()) << listed(unreached);
}

TEST_F(ShippedGrammar, EveryRuleCanFinish) {
  // A rule finishes when one of its alternatives is plain, or names only
  // rules that finish; repeat until nothing changes.
  std::vector<bool> finishes(grammar.ruleCount);
  auto pieceFinishes = [&](const std::string& piece) {
    int index = grammar.find(piece.c_str());
    return index >= 0 && finishes[index];
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < grammar.ruleCount; ++i) {
      if (finishes[i]) continue;
      for (int k = 0; k < rule(i).count && !finishes[i]; ++k) {
        auto pieces = piecesOf(rule(i).items[k]);
        finishes[i] = !pieces || std::all_of(pieces->begin(), pieces->end(), pieceFinishes);
      }
      changed = changed || finishes[i];
    }
  }
  std::vector<std::string> endless;
  for (int i = 0; i < grammar.ruleCount; ++i)
    if (!finishes[i]) endless.push_back(readable(rule(i).getName()));
  EXPECT_TRUE(endless.empty()) << listed(endless);
}

TEST_F(ShippedGrammar, PhrasesEndFarFromTheGenerationBounds) {
  Walk most;
  for (int i = 0; i < WALK_SAMPLES; ++i) {
    Walk w;
    walk(START_SYMBOL, 1, w);
    most.calls = std::max(most.calls, w.calls);
    most.deepest = std::max(most.deepest, w.deepest);
  }
  EXPECT_LE(most.calls, MAX_EXPANSIONS / BOUND_SHARE_DIVISOR);
  EXPECT_LE(most.deepest, MAX_NESTING / BOUND_SHARE_DIVISOR);
}

TEST_F(ShippedGrammar, ShowsNoCharacterOfAmbiguousWidth) {
  std::vector<std::string> found;
  for (int i = 0; i < grammar.ruleCount; ++i)
    for (int k = 0; k < rule(i).count; ++k) {
      const char* text = rule(i).items[k];
      if (piecesOf(text)) continue;   // rule names, never shown
      auto points = codePoints(text);
      if (!points) {
        found.push_back(readable(rule(i).getName()) + ": not CP932: " + text);
        continue;
      }
      for (char32_t c : *points)
        if (isAmbiguous(c)) {
          char code[16];
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
          found.push_back(readable(rule(i).getName()) + ": " + code + " in " + readable(text));
        }
    }
  EXPECT_TRUE(found.empty()) << listed(found);
}

}   // namespace
