// The expansion analysis behind the checks and `stats`: growth factors,
// the chance of nesting past the bound, and the longest possible phrase,
// against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tools/analysis/call_matrix.h"
#include "tools/analysis/expansion_model.h"
#include "tools/analysis/loaded_grammar.h"
#include "tools/analysis/phrase_length.h"
#include "tools/analysis/rule_graph.h"

namespace {

struct Analysed {
  std::unique_ptr<LoadedGrammar> loaded;
  std::unique_ptr<ExpansionModel> model;
  std::unique_ptr<RuleGraph> graph;
};

Analysed analyse(const std::vector<std::string>& lines) {
  Analysed a;
  a.loaded = std::make_unique<LoadedGrammar>(cp932Grammar(lines));
  EXPECT_TRUE(a.loaded->loadSucceeded());
  a.model = std::make_unique<ExpansionModel>(*a.loaded);
  a.graph = std::make_unique<RuleGraph>(*a.model);
  return a;
}

// The cycle that the start symbol belongs to.
CallMatrix startCycle(const Analysed& a) {
  int component = a.graph->componentOf(a.model->start());
  return callMatrix(*a.model, a.graph->components()[static_cast<std::size_t>(component)]);
}

struct GrowthCase {
  const char* name;
  std::vector<std::string> lines;
  double factor;
};

void PrintTo(const GrowthCase& c, std::ostream* out) { *out << c.name; }

class Growth : public testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, IsTheSpectralRadiusOfTheMeanMatrix) {
  Analysed a = analyse(GetParam().lines);
  EXPECT_NEAR(growthFactor(startCycle(a)), GetParam().factor, 1e-9);
}

// Rules A (the start symbol) and B: means a and b into each other give
// sqrt(a * b); a two-rule cycle is periodic, which plain power iteration
// would not survive.
INSTANTIATE_TEST_SUITE_P(
    Cycles, Growth,
    testing::Values(GrowthCase{"Critical", {"＠文", "x", "＝文＋文"}, 1.0},
                    GrowthCase{"Supercritical", {"＠文", "x", "＝文＋文＋文"}, 1.5},
                    GrowthCase{"Subcritical", {"＠文", "x", "y", "＝文＋文"}, 2.0 / 3},
                    GrowthCase{"LiteralPiecesDoNotCount", {"＠文", "x", "＝文＋ない＋あ", "＠あ", "1"}, 0.5},
                    GrowthCase{"TwoRules", {"＠文", "x", "＝乙＋乙＋乙", "＠乙", "＝文"}, std::sqrt(1.5)},
                    GrowthCase{"TwoRulesWithExit", {"＠文", "x", "＝乙＋乙＋乙", "＠乙", "＝文", "y"}, std::sqrt(0.75)},
                    // Mean matrix rows 0 1/2 1/2, 1/2 0 1/2, 1/2 0 0: its characteristic
                    // polynomial is x^3 - x/2 - 1/8, whose largest root is (1 + sqrt 5) / 4.
                    GrowthCase{"ThreeRules",
                               {"＠文", "x", "＝乙＋丙", "＠乙", "＝丙", "＝文", "＠丙", "＝文", "z"},
                               (1 + std::sqrt(5.0)) / 4}),
    [](const testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST(NestingChance, OfAWalkIsItsChanceToGoOnToThePowerOfTheDepth) {
  // Three in four alternatives go one level deeper.
  Analysed a = analyse({"＠文", "x", "＝文", "＝文", "＝文"});
  std::vector<double> chance = nestingChance(startCycle(a), {255});
  EXPECT_NEAR(chance[0] / std::pow(0.75, 255), 1.0, 1e-9);
  EXPECT_EQ(nestingChance(startCycle(a), {0})[0], 1.0);
}

TEST(NestingChance, OfABranchingRuleFollowsItsGenerations) {
  // x | AA: the chance h of a call k levels down obeys h' = 1 - (1 - h)^2
  // averaged with the plain alternative: h' = (1 - (1 - h)^2) / 2.
  Analysed a = analyse({"＠文", "x", "＝文＋文"});
  double h = 1;
  for (int k = 1; k <= 5; ++k) h = (1 - (1 - h) * (1 - h)) / 2;
  EXPECT_NEAR(nestingChance(startCycle(a), {5})[0], h, 1e-15);
}

// Rules d0 .. d(n-1), each the next one twice, and dn a single byte: the
// only phrase is 2 to the power n bytes long.
std::vector<std::string> doublings(int n) {
  std::vector<std::string> lines{"＠文", "＝d0"};
  for (int i = 0; i < n; ++i) {
    std::string next = "d" + std::to_string(i + 1);
    lines.push_back("＠d" + std::to_string(i));
    lines.push_back("＝" + next + "＋" + next);
  }
  lines.push_back("＠d" + std::to_string(n));
  lines.push_back("x");
  return lines;
}

// 文 at level 1, then R1 .. R(n-1), each naming the next, then plain text:
// the text is called at level n + 1.
std::vector<std::string> chain(int n) {
  std::vector<std::string> lines{"＠文", "＝R1"};
  for (int i = 1; i < n; ++i) {
    lines.push_back("＠R" + std::to_string(i));
    lines.push_back("＝R" + std::to_string(i + 1));
  }
  lines.push_back("＠R" + std::to_string(n));
  lines.push_back("abc");
  return lines;
}

// 文 names 100 rules E and then T, whose one byte is the only text; each E
// names 100 pieces without a rule. T would be call 1 + 100 * 101 + 1, far
// past the bound on expansions, which leaves it out.
std::vector<std::string> expansionsPastTheBound() {
  std::string start = "＝", busy = "＝";
  for (int i = 0; i < 100; ++i) start += "E＋";
  for (int i = 0; i < 99; ++i) busy += "N＋";
  return {"＠文", start + "T", "＠E", busy + "N", "＠T", "x"};
}

struct LengthCase {
  const char* name;
  std::vector<std::string> lines;
  std::size_t bytes;
  bool cut = false;
  bool expansionsMayCut = false;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class Longest : public testing::TestWithParam<LengthCase> {};

TEST_P(Longest, IsTheLongestPhraseTheGeneratorMakes) {
  Analysed a = analyse(GetParam().lines);
  LongestPhrase longest = longestPhrase(*a.model);
  EXPECT_EQ(longest.bytes, GetParam().bytes);
  EXPECT_EQ(longest.cut, GetParam().cut);
  EXPECT_EQ(longest.expansionsMayCut, GetParam().expansionsMayCut);
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, Longest,
    testing::Values(
        LengthCase{"Plain", {"＠文", "abc", "ab"}, 3},
        LengthCase{"Joined", {"＠文", "＝あ＋い＋ない", "＠あ", "12", "1", "＠い", "123"}, 5},
        LengthCase{"NoStartRule", {"＠題", "abc"}, 0},
        // Going round the cycle adds nothing, so it gains no length.
        LengthCase{"CycleThatAddsNothing", {"＠文", "abc", "＝文"}, 3},
        LengthCase{"CycleThroughEmptyRule", {"＠文", "abc", "＝文＋空", "＠空"}, 3},
        // 文 at levels 1 to 255 each add an x at the level below; 文 at
        // level 256 gives abc.
        LengthCase{"CycleThatAddsTextStopsAtTheNestingBound", {"＠文", "abc", "＝文＋あ", "＠あ", "x"}, 258},
        // 乙 at the 127 even levels 2 to 254 each add an x; 文 at 255 gives abc.
        LengthCase{"CycleOfTwoThatAddsText", {"＠文", "abc", "＝乙", "＠乙", "＝あ＋文", "＠あ", "x"}, 130},
        // An endless rule still makes text until the bounds stop it:
        // 254 times xyz from one 輪, cut at the buffer.
        LengthCase{
            "EndlessRuleIsCutAtTheBounds", {"＠文", "ab", "＝輪＋輪", "＠輪", "＝輪＋あ", "＠あ", "xyz"}, 511, true},
        LengthCase{"StartThatNeverFinishes", {"＠文", "＝文"}, 0},
        LengthCase{"LongerThanTheBuffer", {"＠文", "＝あ＋あ", "＠あ", std::string(300, 'x')}, 511, true},
        // 2 to the power 41 bytes; the first 511 come within 1100 calls.
        LengthCase{"DoublingsFarPastTheBuffer", doublings(41), 511, true},
        LengthCase{"ChainWithinTheNestingBound", chain(255), 3},
        // The text would be called at level 301: every phrase is empty.
        LengthCase{"ChainPastTheNestingBound", chain(300), 0},
        LengthCase{"ExpansionsPastTheirBound", expansionsPastTheBound(), 1, false, true}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(Longest, AgreesWithTheGeneratorAtTheBounds) {
  // Every phrase of these grammars is its longest one.
  for (const std::vector<std::string>& lines : {chain(255), chain(300), expansionsPastTheBound(), doublings(41)}) {
    Analysed a = analyse(lines);
    char phrase[LINE_SIZE];
    a.loaded->grammar().compose(phrase);
    LongestPhrase longest = longestPhrase(*a.model);
    if (longest.expansionsMayCut) EXPECT_LE(std::strlen(phrase), longest.bytes);
    else EXPECT_EQ(std::strlen(phrase), longest.bytes);
  }
}

TEST(NestingChance, StopsOnceEveryChanceIsBelowTheFloor) {
  // Three in four alternatives go one level deeper: 0.75 to the power 255
  // is far below the floor, reached after about 48 levels.
  Analysed a = analyse({"＠文", "x", "＝文", "＝文", "＝文"});
  double chance = nestingChance(startCycle(a), {255}, 1e-6)[0];
  EXPECT_LT(chance, 1e-6);
  EXPECT_GT(chance, std::pow(0.75, 60));
  EXPECT_NEAR(nestingChance(startCycle(a), {40}, 1e-6)[0] / std::pow(0.75, 40), 1.0, 1e-9);
}

// The pieces as the loader read them, whether their bytes stand in the
// content (lines with LF or CR LF ends, a cut line) or are copied (from a
// carriage return inside a line on); a Ctrl-Z ends the pieces.
TEST(LoadedGrammar, KeepsEveryPieceAsTheLoaderReadIt) {
  const std::string files[] = {
      marker::HEADER + "\r\n" + cp932("＠文\r\nあ\r\n") + std::string("b\0c\n", 4) + std::string(600, 'x') + "\n" +
          cp932("＠甲\nい"),
      marker::HEADER + "\n" + cp932("＠文\nあ\rい\n") + std::string(600, 'y') + "\r\n" + cp932("う\n") + "\x1A" +
          cp932("え\n"),
  };
  for (const std::string& file : files) {
    std::vector<std::string> seen;
    LoadObserver observer{[](void* list, const LoadedPiece& p) {
                            static_cast<std::vector<std::string>*>(list)->emplace_back(p.text, p.size);
                          },
                          &seen};
    loadGrammar(file, &observer);
    LoadedGrammar loaded(file);
    ASSERT_EQ(loaded.pieces().size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(loaded.pieces()[i].bytes, seen[i]) << "piece " << i;
  }
}

}   // namespace
