// Phrase generation: expansions, joins, the order of random draws and the
// three bounds that make every phrase finish.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "grammar/natterix.h"
#include "grammar/random.h"
#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"

namespace {

// Checks phrase generation by three measures: the phrase written, the pointer returned and the
// number of random draws taken. Each test builds a small grammar in memory, loads it through
// grammarOf, which expects no load error, and composes into a buffer of its own. The random
// generator is one shared state, so a test seeds it before each measured call, and a seed fixes
// the whole phrase. Draw counts matter as much as text: they show which rules were entered even
// where nothing was written.
GrammarPtr grammarOf(const std::string& file) {
  GrammarPtr g = loadGrammar(file);
  EXPECT_EQ(g->error, 0);
  return g;
}

// How many draws the call took: the draws that follow it are found in the
// sequence of the same seed.
template <typename Call>
int drawsTakenBy(Call call, std::uint32_t seed = 4242) {
  // Reseeds the shared generator and leaves it at some later state, so a caller that needs a known
  // sequence afterwards must seed again.
  seedRandom(seed);
  call();
  // Four values in a row, because a single 15-bit value can easily recur within the range
  // searched. If the call took 3 draws, these are draws 4 to 7, and the search first fits them at
  // skipped = 3.
  int next[4];
  for (int& n : next) n = nextRandom();
  for (int skipped = 0; skipped < 100000; ++skipped) {
    seedRandom(seed);
    for (int k = 0; k < skipped; ++k) nextRandom();
    bool same = true;
    for (int n : next) same = same && nextRandom() == n;
    if (same) return skipped;
  }
  ADD_FAILURE() << "draw count not found";
  return -1;
}

TEST(Random, IsTheSpecifiedCongruentialGenerator) {
  seedRandom(1);
  // state 1 * 22695477 + 1 = 22695478; bits 16..30 = 346
  EXPECT_EQ(nextRandom(), 22695478 >> 16 & 0x7FFF);
  // The state is unsigned 32-bit, so the product wraps modulo 2 to the 32nd, as the generator
  // requires.
  seedRandom(0xFFFF);
  std::uint32_t state = 0xFFFF;
  for (int i = 0; i < 1000; ++i) {
    state = state * 22695477u + 1u;
    ASSERT_EQ(nextRandom(), static_cast<int>(state >> 16 & 0x7FFF));
  }
  // Scaling a 15-bit draw keeps the result below n, since r is at most 32767: r = 16384 with n = 3
  // gives 49152 / 32768 = 1. With n = 1 the result is 0, yet a draw is still taken.
  seedRandom(7);
  std::uint32_t s = 7;
  for (int n : {1, 2, 3, 100, 1000, 10000, 4096}) {
    s = s * 22695477u + 1u;
    int r = static_cast<int>(s >> 16 & 0x7FFF);
    EXPECT_EQ(randomBelow(n), r * n / 32768) << "n = " << n;
  }
}

TEST(Generate, WorkedExampleOverEverySeedOfTheProgram) {
  auto g = grammarOf(cp932Grammar({"＠文", "＝あいさつ＋相手", "＝相手", "＠あいさつ", "こんにちは、", "おはよう、",
                                   "やあ、", "＠相手", "ねこさん"}));
  std::map<std::string, int> seen;
  char out[LINE_SIZE];
  // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop.
  for (std::uint32_t seed = 0; seed <= 0xFFFF; ++seed) {
    seedRandom(seed);
    ASSERT_EQ(g->compose(out), out);
    ++seen[out];
  }
  const double total = 65536;
  ASSERT_EQ(seen.size(), 4u);
  // The start rule picks the bare name half the time; the other half is shared by three greetings,
  // 1/2 * 1/3 = 1/6 each.
  EXPECT_NEAR(seen[cp932("ねこさん")] / total, 0.5, 0.01);
  for (const char* greeting : {"こんにちは、", "おはよう、", "やあ、"})
    EXPECT_NEAR(seen[cp932(greeting) + cp932("ねこさん")] / total, 1.0 / 6, 0.01) << greeting;
}

TEST(Generate, DrawsInDepthFirstOrder) {
  auto g = grammarOf(cp932Grammar({"＠文", "＝あいさつ＋相手", "＝相手", "＠あいさつ", "こんにちは、", "おはよう、",
                                   "やあ、", "＠相手", "ねこさん"}));
  char out[LINE_SIZE];
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    int draws = drawsTakenBy([&] { g->compose(out); }, seed);
    // A rule with a single alternative still draws. The short phrase takes one draw for 文 and one
    // for 相手; the long one adds あいさつ between them.
    EXPECT_EQ(draws, std::string(out) == cp932("ねこさん") ? 2 : 3) << "seed " << seed;
    // Replay the draws by hand: 文 first, then あいさつ.
    seedRandom(seed);
    // Alternatives are numbered from 0 in file order. The last draw, for 相手, is not replayed
    // because it has only one outcome.
    int first = randomBelow(2);
    std::string expected = first == 1 ? cp932("ねこさん") : "";
    if (first == 0) {
      const char* greetings[] = {"こんにちは、", "おはよう、", "やあ、"};
      expected = cp932(greetings[randomBelow(3)]) + cp932("ねこさん");
    }
    // The replay has used up draws, so the seed is set again before the real call.
    seedRandom(seed);
    g->compose(out);
    EXPECT_EQ(std::string(out), expected) << "seed " << seed;
  }
}

struct Expansion {
  const char* what;
  std::string file;
  std::string phrase;
  // Tells a grammar with no usable start rule, where compose returns null, from one that merely
  // yields an empty phrase. The buffer must hold an empty string in both cases.
  bool isNull;
  int draws;
};

TEST(Generate, ExpansionRules) {
  // Each rule entered that has alternatives costs one draw. ＝Ａ＋＋Ｂ has the pieces Ａ, the empty name
  // and Ｂ, so it takes 1 + 3 = 4; with ない missing, ＝Ａ＋ない＋Ｂ takes 3. In the row with a marker
  // inside a character, the pieces are the lone byte 0x82 and Ｂ, which give lead and b.
  const Expansion cases[] = {
      {"a join marker in plain text means nothing", cp932Grammar({"＠文", "あ＋い"}), cp932("あ＋い"), false, 1},
      {"a blank before the marker makes plain text", cp932Grammar({"＠文", " ＝Ａ", "＠Ａ", "a"}), cp932(" ＝Ａ"),
       false, 1},
      {"a bare marker without an empty-named rule", cp932Grammar({"＠文", "＝"}), "", false, 1},
      {"a bare marker names the empty rule", cp932Grammar({"＠文", "＝", "＠", "e"}), "e", false, 2},
      {"two joins in a row", cp932Grammar({"＠文", "＝Ａ＋＋Ｂ", "＠Ａ", "a", "＠", "-", "＠Ｂ", "b"}), "a-b", false,
       4},
      {"a trailing join", cp932Grammar({"＠文", "＝Ａ＋", "＠Ａ", "a", "＠", "-"}), "a-", false, 3},
      {"a missing rule adds nothing, draws nothing", cp932Grammar({"＠文", "＝Ａ＋ない＋Ｂ", "＠Ａ", "a", "＠Ｂ", "b"}),
       "ab", false, 3},
      {"a leading missing rule", cp932Grammar({"＠文", "＝Ａ＋Ｂ", "＠Ｂ", "b"}), "b", false, 2},
      {"blanks belong to the name", cp932Grammar({"＠文", "＝ Ａ", "＠Ａ", "a", "＠ Ａ", "blank"}), "blank", false, 2},
      {"a rule without alternatives adds nothing", cp932Grammar({"＠文", "＝Ａ＋Ｂ", "＠Ａ", "＠Ｂ", "b"}), "b", false,
       2},
      {"a piece over 16 bytes names no rule",
       cp932Grammar({"＠文", "＝abcdefghijklmnopq", "＠abcdefghijklmnopq", "cut"}), "", false, 1},
      // ａ is 0x82 0x81: with '{' after it, the search finds 0x81 0x7B.
      {"a join marker found inside a character",
       cp932Grammar({"＠文", "＝ａ{Ｂ", "＠Ｂ", "b"}) + marker::RULE + bytes({0x82}) + "\nlead\n", "leadb", false, 3},
      {"no start rule", cp932Grammar({"＠Ａ", "a"}), "", true, 0},
      {"a start rule without alternatives", cp932Grammar({"＠文", "＠Ａ", "a"}), "", true, 0},
      {"no rules at all", cp932Grammar({}), "", true, 0},
  };
  for (const Expansion& c : cases) {
    auto g = grammarOf(c.file);
    char out[LINE_SIZE];
    // Filled with text, so that an empty phrase passes only if compose itself wrote the
    // terminator.
    std::memset(out, 'x', sizeof out);
    char* result = nullptr;
    int draws = drawsTakenBy([&] { result = g->compose(out); });
    EXPECT_EQ(std::string(out), c.phrase) << c.what;
    EXPECT_EQ(result, c.isNull ? nullptr : out) << c.what;
    EXPECT_EQ(draws, c.draws) << c.what;
  }
}

TEST(Generate, SelfRecursionRepeatsWithHalvingChance) {
  auto g = grammarOf(cp932Grammar({"＠列", "ら", "＝ら行＋列", "＠ら行", "ら"}));
  const std::string ra = cp932("ら");
  std::map<std::size_t, int> repeats;
  char out[LINE_SIZE];
  const int samples = 40000;
  for (int seed = 0; seed < samples; ++seed) {
    seedRandom(static_cast<std::uint32_t>(seed));
    ASSERT_EQ(g->generate(cp932("列").c_str(), out), out);
    std::string phrase = out;
    ASSERT_EQ(phrase.size() % ra.size(), 0u);
    ++repeats[phrase.size() / ra.size()];
  }
  // Each expansion ends in the plain alternative, so there is at least one ら. Every further one
  // needs another draw in favour of the recursive alternative: 1/2 for one, 1/4 for two, 1/16 for
  // four.
  EXPECT_EQ(repeats.count(0), 0u);
  for (std::size_t n = 1; n <= 4; ++n) EXPECT_NEAR(repeats[n] / double(samples), 1.0 / (1 << n), 0.01) << n << " times";
}

TEST(Generate, SameAlternativeTwiceDrawsAnew) {
  auto g = grammarOf(cp932Grammar({"＠文", "＝Ａ＋Ａ", "＠Ａ", "0", "1", "2", "3"}));
  std::map<std::string, int> seen;
  char out[LINE_SIZE];
  for (std::uint32_t seed = 0; seed < 2000; ++seed) {
    seedRandom(seed);
    g->compose(out);
    ++seen[out];
  }
  // Two independent draws from four digits give 4 * 4 = 16 phrases; one draw used for both pieces
  // would give only 00, 11, 22 and 33.
  EXPECT_EQ(seen.size(), 16u);
}

TEST(GenerateBounds, NestingStopsAtLevel256) {
  // 文 at level k expands 文 and ｘ at level k + 1: levels 2..256 each add
  // one x, and the calls at level 257 add nothing and draw nothing.
  auto g = grammarOf(cp932Grammar({"＠文", "＝文＋ｘ", "＠ｘ", "x"}));
  char out[LINE_SIZE];
  char* result = nullptr;
  int draws = drawsTakenBy([&] { result = g->compose(out); });
  EXPECT_EQ(result, out);
  EXPECT_EQ(std::string(out), std::string(MAX_NESTING - 1, 'x'));
  // 文 draws at levels 1 to 256 and ｘ at levels 2 to 256, 256 + 255 = 511 in all. The phrase of 255
  // bytes stays under the length bound, so nesting alone stops this one.
  EXPECT_EQ(draws, MAX_NESTING + (MAX_NESTING - 1));
}

TEST(GenerateBounds, EndlessRecursionFinishesEmpty) {
  auto g = grammarOf(cp932Grammar({"＠文", "＝文"}));
  char out[LINE_SIZE];
  char* result = nullptr;
  EXPECT_EQ(drawsTakenBy([&] { result = g->compose(out); }), MAX_NESTING);
  // The start rule exists and was entered, so the result is the buffer and not null, though the
  // phrase is empty.
  EXPECT_EQ(result, out);
  EXPECT_STREQ(out, "");
}

TEST(GenerateBounds, FanOutStopsAfter4096Calls) {
  // Depth first, the leftmost chain reaches the nesting bound; every call
  // counts, refused ones too, and none after the 4096th draws. Counting the
  // calls of that walk by hand gives 1533 draws for three pieces and 2173
  // for two.
  const std::pair<const char*, int> cases[] = {{"＝文＋文＋文", 1533}, {"＝文＋文", 2173}};
  // Draws fall well short of 4096 because refused calls use up the budget: with three pieces, a
  // call at level 256 draws once and then makes three refused calls, so four calls buy one draw.
  for (auto [alternative, expected] : cases) {
    auto g = grammarOf(cp932Grammar({"＠文", alternative}));
    char out[LINE_SIZE];
    EXPECT_EQ(drawsTakenBy([&] { g->compose(out); }), expected) << alternative;
    EXPECT_STREQ(out, "");
  }
  // The budget belongs to one compose: the next one has its own.
  auto g = grammarOf(cp932Grammar({"＠文", "＝文＋文＋文"}));
  char out[LINE_SIZE];
  // A budget carried over from the first call would leave the second without draws, and the total
  // would stay at 1533.
  EXPECT_EQ(drawsTakenBy([&] {
              g->compose(out);
              g->compose(out);
            }),
            2 * 1533);
}

TEST(GenerateBounds, PhraseIsCutAfter511BytesAndDrawsGoOn) {
  // The two halves differ, so a cut at the wrong place or a piece copied to the wrong offset
  // changes the text.
  const std::string hundred = std::string(50, 'a') + std::string(50, 'b');
  auto g = grammarOf(cp932Grammar({"＠文", "＝Ａ＋Ａ＋Ａ＋Ａ＋Ａ＋Ａ＋Ｂ＋Ｂ", "＠Ａ", hundred, "＠Ｂ", "c", "d"}));
  // compose is given no size and must keep to LINE_SIZE by itself; the 64 extra bytes catch a
  // write past that.
  char buffer[LINE_SIZE + 64];
  std::memset(buffer, '#', sizeof buffer);
  char* result = nullptr;
  int draws = drawsTakenBy([&] { result = g->compose(buffer); });
  EXPECT_EQ(result, buffer);
  EXPECT_EQ(draws, 1 + 6 + 2) << "Ｂ draws even when nothing of it fits";
  std::string unlimited;
  for (int i = 0; i < 6; ++i) unlimited += hundred;
  // Five pieces fill 500 bytes and the sixth adds only its first 11.
  EXPECT_EQ(std::string(buffer), unlimited.substr(0, LINE_SIZE - 1));
  for (std::size_t i = LINE_SIZE; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "overrun at " << i;
}

TEST(GenerateBounds, CutAppliesAtEveryNestingLevel) {
  // Nested expansions write behind one another; none may pass byte 511.
  const std::string ninety(90, 'n');
  auto g = grammarOf(cp932Grammar({"＠文", "＝Ｘ＋Ｘ＋Ｘ", "＠Ｘ", "＝Ｙ＋Ｙ", "＠Ｙ", ninety}));
  char buffer[LINE_SIZE + 64];
  std::memset(buffer, '#', sizeof buffer);
  // One draw for 文, three for Ｘ and six for Ｙ. The six pieces would make 540 bytes: five fill 450,
  // and the last is cut to 61.
  EXPECT_EQ(drawsTakenBy([&] { g->compose(buffer); }), 1 + 3 + 6);
  EXPECT_EQ(std::string(buffer), std::string(LINE_SIZE - 1, 'n'));
  for (std::size_t i = LINE_SIZE; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "overrun at " << i;
}

}   // namespace
