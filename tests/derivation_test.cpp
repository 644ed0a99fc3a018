// Derivations within their bounds: the steps kept are the first of the
// whole derivation, outermost first, against a record of every step; the
// phrase and the draws are generation's own; what is cut says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grammar/grammar_limits.h"
#include "grammar/markers.h"
#include "grammar/random.h"
#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/synthetic_grammar.h"
#include "tools/analysis/derivation.h"

namespace {

// What is compared of a step. The name is copied into a string, so it stays good after the
// observer has returned.
struct Told {
  int depth;
  std::string name;
  bool bounded;
};

// Every step of one generation, outermost first: the steps as told
// (innermost first) made into a tree, then walked from its root.
std::vector<Told> everyStep(Natterix& grammar, const char* name) {
  std::vector<Told> told;
  // The lambda captures nothing, so it can serve as a plain function; the list it fills reaches it
  // through the context pointer.
  GenerationObserver observer{
      [](void* context, const GenerationStep& step) {
        static_cast<std::vector<Told>*>(context)->push_back({step.depth, step.name, step.bounded});
      },
      &told};
  char phrase[LINE_SIZE];
  grammar.generate(name, phrase, &observer);
  std::vector<std::vector<std::size_t>> children(told.size());
  // Indexes of the steps told so far whose parent has not been told yet, in the order told.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < told.size(); ++i) {
    // A parent is told after its children, so these are the waiting steps at the end of open that
    // are one level deeper. With depths told as 2, 2, 1, 0, step 2 takes steps 0 and 1 and waits
    // alone, then step 3 takes step 2.
    std::size_t first = open.size();
    while (first > 0 && told[open[first - 1]].depth == told[i].depth + 1) --first;
    children[i].assign(open.begin() + static_cast<std::ptrdiff_t>(first), open.end());
    open.resize(first);
    open.push_back(i);
  }
  std::vector<Told> ordered;
  // Children are pushed in reverse so that the first is popped first, each step coming before what
  // is under it: the example above gives 3, 2, 0, 1. The explicit stack keeps a deep grammar from
  // deepening the call stack.
  std::vector<std::size_t> stack(open.rbegin(), open.rend());
  while (!stack.empty()) {
    std::size_t at = stack.back();
    stack.pop_back();
    ordered.push_back(told[at]);
    stack.insert(stack.end(), children[at].rbegin(), children[at].rend());
  }
  return ordered;
}

struct HeavyCase {
  const char* name;
  std::string file;
};

// GoogleTest finds this by the argument's type and prints the short name in place of the grammar's
// bytes.
void PrintTo(const HeavyCase& c, std::ostream* out) { *out << c.name; }

class HeavyDerivation : public testing::TestWithParam<HeavyCase> {};

// The last argument names each test after its case, so the names must be unique and hold only
// characters that a test name may have.
INSTANTIATE_TEST_SUITE_P(Grammars, HeavyDerivation,
                         testing::Values(HeavyCase{"SelfNaming127", selfNamingGrammar(127)},
                                         HeavyCase{"TwoRuleCycle", twoRuleCycle()},
                                         HeavyCase{"DoublingItself", selfNamingGrammar(2)},
                                         HeavyCase{"DoublingLevels300", doublingLevels(300)},
                                         HeavyCase{"Chain300", grammarFile(nestingChain(300))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HeavyDerivation, KeepsTheFirstStepsAndCountsTheRest) {
  LoadedGrammar loaded(GetParam().file);
  ASSERT_TRUE(loaded.loadSucceeded());
  for (std::uint32_t seed : {1u, 77u}) {
    seedRandom(seed);
    std::vector<Told> all = everyStep(loaded.grammar(), START_SYMBOL);
    char plain[LINE_SIZE];
    loaded.grammar().compose(plain);
    char nextPlain[LINE_SIZE];
    loaded.grammar().compose(nextPlain);

    seedRandom(seed);
    Derivation made = derive(loaded, START_SYMBOL);
    char nextDerived[LINE_SIZE];
    loaded.grammar().compose(nextDerived);
    EXPECT_EQ(made.phrase, plain);
    EXPECT_STREQ(nextDerived, nextPlain) << "derive took other draws";

    // Kept and omitted steps together must account for the whole derivation, none lost or counted
    // twice. Both sizes are asserted before the loop, which keeps all[i] in range.
    ASSERT_EQ(made.steps.size() + made.omitted, all.size());
    ASSERT_EQ(made.steps.size(), std::min(all.size(), DERIVATION_STEPS));
    for (std::size_t i = 0; i < made.steps.size(); ++i) {
      ASSERT_EQ(made.steps[i].depth, all[i].depth) << "step " << i;
      ASSERT_EQ(made.steps[i].name, all[i].name) << "step " << i;
      ASSERT_EQ(made.steps[i].bounded, all[i].bounded) << "step " << i;
    }
    std::string lines = traceLines(made);
    EXPECT_LE(lines.size(), DERIVATION_MOST_BYTES);
    if (made.omitted > 0) {
      // The two bytes are the CP932 ellipsis. The count must be the last line of the trace, so a
      // reader who reaches its end learns that it was cut.
      std::string last = "  \x81\x63 and " + std::to_string(made.omitted) + " more steps\n";
      EXPECT_EQ(lines.substr(lines.size() - last.size()), last);
    }
  }
}

TEST(Derivation, OfTheSelfNamingRuleKeepsAThousandOfItsThirtyThousandSteps) {
  LoadedGrammar loaded(selfNamingGrammar(127));
  seedRandom(1);
  Derivation made = derive(loaded, START_SYMBOL);
  // Steps past the bound are still counted, so the derivation runs to its end though only its
  // beginning is kept.
  EXPECT_GT(made.omitted, 30000u);
  EXPECT_EQ(made.steps.size(), DERIVATION_STEPS);
}

TEST(Derivation, CutsLongTextAtACharacterAndDeepStepsSayTheirLevel) {
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "あ";   // 400 bytes
  std::string longName(300, 'n');
  // The long name has no rule of its own. It still makes a step, the third after the start and 長い,
  // but adds nothing to the phrase, which is just the 400 bytes of text.
  LoadedGrammar loaded(cp932Grammar({"＠文", "＝長い＋" + longName, "＠長い", longText}));
  ASSERT_TRUE(loaded.loadSucceeded());
  Derivation made = derive(loaded, START_SYMBOL);
  ASSERT_EQ(made.steps.size(), 3u);
  const std::string& chosen = made.steps[1].chosen;
  // The quoted bytes plus two for the ellipsis. The text is all two-byte characters, so a full
  // quote followed by the mark shows that the cut split none of them.
  ASSERT_EQ(chosen.size(), DERIVATION_QUOTE_BYTES + 2);
  EXPECT_EQ(chosen.substr(DERIVATION_QUOTE_BYTES), "\x81\x63");
  EXPECT_EQ(chosen.substr(0, 2), "\x82\xA0");
  EXPECT_EQ(made.steps[2].name, std::string(DERIVATION_QUOTE_BYTES, 'n') + "\x81\x63");
  EXPECT_EQ(made.phrase.size(), 400u) << "the phrase itself is never cut by the derivation's bounds";

  LoadedGrammar chain(grammarFile(nestingChain(40)));
  std::string lines = traceLines(derive(chain, START_SYMBOL));
  // The indent grows by two blanks a level up to its bound. R31 is the last rule shown by indent
  // alone; R32, one level deeper, stays at the same indent and carries its level, 33, in words.
  EXPECT_NE(lines.find("\n" + std::string(2 * DERIVATION_INDENT_LEVELS, ' ') + "R31 line"), std::string::npos);
  EXPECT_NE(lines.find("\n" + std::string(2 * DERIVATION_INDENT_LEVELS, ' ') + "[level 33] R32 line"),
            std::string::npos)
      << lines;
  // A deeper indent anywhere in the trace would contain this run of blanks.
  EXPECT_EQ(lines.find(std::string(2 * DERIVATION_INDENT_LEVELS + 1, ' ')), std::string::npos);
}

TEST(Derivation, OfASampledPhraseIsThatPhraseOfTheSample) {
  // 甲 is chosen twice from five texts, so there are 25 possible phrases and one taken from the
  // wrong place in the sample is likely to differ.
  LoadedGrammar loaded(cp932Grammar({"＠文", "＝甲＋甲", "＠甲", "あ", "い", "う", "え", "お"}));
  seedRandom(5);
  std::vector<std::string> sample;
  for (int i = 0; i < 6; ++i) {
    char phrase[LINE_SIZE];
    sample.push_back(loaded.grammar().compose(phrase));
  }
  // The sample came from one seeding, each phrase continuing the draws of the one before. Given
  // seed 5 and index 3, deriveSampled must therefore arrive at the fourth phrase, whatever state
  // the generator was left in.
  for (long i = 0; i < 6; ++i) {
    Derivation made = deriveSampled(loaded, START_SYMBOL, 5, i);
    EXPECT_EQ(made.phrase, sample[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(made.steps.size(), 3u);
    // The start and the two choices are the three steps; the choices joined from left to right are
    // the phrase, which also shows that the steps are in order.
    EXPECT_EQ(made.phrase, made.steps[1].chosen + made.steps[2].chosen);
  }
}

}   // namespace
