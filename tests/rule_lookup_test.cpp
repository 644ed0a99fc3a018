// Natterix::find goes through an index from names to rules. Its answer must
// be the one a walk over the rules in index order gives: the first rule whose
// name equals the name byte for byte, else -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "tests/support/grammar_bytes.h"

namespace {

// The walk that the index stands in for.
int walkFind(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// A name from i: lengths 0 to NAME_LEN, bytes from the whole range, so that
// names share prefixes, differ in one byte, or are prefixes of one another.
std::string nameFor(int i) {
  std::string name;
  int length = i % (NAME_LEN + 1);
  for (int k = 0; k < length; ++k) name += static_cast<char>(1 + (i * 7 + k * 13) % 255);
  return name;
}

TEST(RuleLookup, AnswersAsTheWalkOverAFullGrammar) {
  GrammarPtr grammar = loadGrammar(HEADER_LINE);   // no rules: the test adds them
  std::vector<std::string> names;                  // as stored: cut to NAME_LEN bytes
  for (int i = 0; i < MAX_RULES; ++i) {
    // Every eighth name repeats an earlier one, which the walk never returns.
    std::string name = i % 8 == 7 ? names[static_cast<std::size_t>(i / 2)] : nameFor(i);
    ASSERT_EQ(grammar->addRule(name.c_str()), 1);
    names.push_back(name);
  }
  std::vector<std::string> probes;
  for (const std::string& name : names) {
    probes.push_back(name);
    probes.push_back(name + "a");   // one byte more
    probes.push_back(name.substr(0, name.size() / 2));
    if (!name.empty()) probes.push_back(std::string(name).replace(name.size() - 1, 1, "\x81"));
  }
  for (const std::string& probe : probes)
    ASSERT_EQ(grammar->find(probe.c_str()), walkFind(names, probe)) << "probe of " << probe.size() << " bytes";
}

TEST(RuleLookup, NamesLongerThanARuleNameFindNothing) {
  GrammarPtr grammar = loadGrammar(HEADER_LINE);
  const std::string sixteen = "0123456789abcdef";
  ASSERT_EQ(grammar->addRule((sixteen + "tail").c_str()), 1);   // stored cut to its first 16 bytes
  ASSERT_EQ(grammar->addRule(""), 1);
  EXPECT_EQ(grammar->find(sixteen.c_str()), 0);
  EXPECT_EQ(grammar->find((sixteen + "tail").c_str()), -1);
  EXPECT_EQ(grammar->find((sixteen + "t").c_str()), -1);
  EXPECT_EQ(grammar->find(""), 1);
  EXPECT_EQ(grammar->find(std::string(600, 'x').c_str()), -1);
}

TEST(RuleLookup, TheFirstOfANameStaysTheAnswerWhenTheSameNameIsAddedAgain) {
  GrammarPtr grammar = loadGrammar(HEADER_LINE);
  for (const char* name : {"b", "a", "b", "a", "c"}) ASSERT_EQ(grammar->addRule(name), 1);
  EXPECT_EQ(grammar->find("a"), 1);
  EXPECT_EQ(grammar->find("b"), 0);
  EXPECT_EQ(grammar->find("c"), 4);
  ASSERT_EQ(grammar->addItem("a", "x"), 1);
  EXPECT_EQ(grammar->rules[1]->count, 1);
  EXPECT_EQ(grammar->rules[3]->count, 0);
}

}   // namespace
