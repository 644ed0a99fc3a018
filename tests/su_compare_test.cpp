// The comparison walk: plain, head, folded and bounded.
#include <gtest/gtest.h>

#include <string>

#include "strutil/su.h"
#include "tests/support/cp932_text.h"

namespace {

const std::string HIRAGANA_A = bytes({0x82, 0xA0});   // one double-byte character

struct Ordering {
  std::string a, b;
  int cmp;    // su_cmp(a, b)
  int hcmp;   // su_hcmp(a, b), b being the prefix
};

// Bytes from 0x80 up are negative: they sort below the terminator and ASCII.
const Ordering ORDERINGS[] = {
    {"abc", "abc", 0, 0},
    {"abc", "abd", -1, -1},
    {"abd", "abc", 1, 1},
    {"ab", "abc", -1, -1},
    {"abc", "ab", 1, 0},
    {"", "", 0, 0},
    {"", "a", -1, -1},
    {"anything", "", 1, 0},
    {"ab", "ab" + HIRAGANA_A, 1, 1},
    {"ab" + HIRAGANA_A, "ab", -1, 0},
    {HIRAGANA_A, "A", -1, -1},
    {"A", HIRAGANA_A, 1, 1},
    {bytes({0x81, 0x97}) + "name", bytes({0x81, 0x97}), 1, 0},
    {bytes({0x81, 0x98}), bytes({0x81, 0x97}), 1, 1},
    {bytes({0xFF}), bytes({0x80}), 1, 1},
};

TEST(SuCmp, OrdersBySignedBytes) {
  for (const Ordering& o : ORDERINGS) {
    EXPECT_EQ(su_cmp(o.a.c_str(), o.b.c_str()), o.cmp) << "'" << o.a << "' vs '" << o.b << "'";
    EXPECT_EQ(su_hcmp(o.a.c_str(), o.b.c_str()), o.hcmp) << "'" << o.a << "' vs prefix '" << o.b << "'";
  }
}

TEST(SuHcmp, EmptyPrefixDoesNotReadText) {
  // A text without a terminator: reading it at all would be a fault under
  // the sanitizers.
  char text[1] = {'z'};
  EXPECT_EQ(su_hcmp(text, ""), 0);
}

struct Folded {
  std::string a, b;
  int icmp;   // su_icmp(a, b)
};

TEST(SuIcmp, FoldsOnlyAsciiUpperCase) {
  const Folded cases[] = {
      {"ABC", "abc", 0},
      {"a", "B", -1},
      {"_", "A", -1},                                  // 0x5F against the folded 0x61
      {bytes({0x83, 0x41}), bytes({0x83, 0x61}), 0},   // the trail bytes fold alike
      {bytes({0x83}), "a", -1},
  };
  for (const Folded& c : cases) EXPECT_EQ(su_icmp(c.a.c_str(), c.b.c_str()), c.icmp) << c.a << " / " << c.b;
  EXPECT_EQ(su_cmp("_", "A"), 1) << "unfolded, the underscore is the greater";
}

struct Bounded {
  std::string a, b;
  su_size n;
  int ncmp, nicmp;
};

TEST(SuNcmp, StopsAfterNEqualPairs) {
  const Bounded cases[] = {
      {"abcX", "abcY", 3, 0, 0}, {"abcX", "abcY", 4, -1, -1}, {"ab", "abc", 5, -1, -1},     {"ab", "ab", 5, 0, 0},
      {"abc", "xyz", 0, 0, 0},   {"HELLO", "help", 3, -1, 0}, {"HELLO", "help", 4, -1, -1},   // 0x6C against 0x70
  };
  for (const Bounded& c : cases) {
    EXPECT_EQ(su_ncmp(c.a.c_str(), c.b.c_str(), c.n), c.ncmp) << c.a << " / " << c.b << " n=" << c.n;
    EXPECT_EQ(su_nicmp(c.a.c_str(), c.b.c_str(), c.n), c.nicmp) << c.a << " / " << c.b << " n=" << c.n;
  }
}

TEST(SuNcmp, AgreesWithTheHeadComparisons) {
  const char* texts[] = {"", "a", "ab", "abc", "ABCdef", "abd", "\x82\xA0x", "ab\x82"};
  for (const char* text : texts)
    for (const char* prefix : texts) {
      EXPECT_EQ(su_hcmp(text, prefix), su_ncmp(text, prefix, su_len(prefix))) << text << " / " << prefix;
      EXPECT_EQ(su_ihcmp(text, prefix), su_nicmp(text, prefix, su_len(prefix))) << text << " / " << prefix;
    }
  EXPECT_EQ(su_ihcmp("ABCdef", "abc"), 0);
  EXPECT_EQ(su_ihcmp("x", ""), 0);
}

}   // namespace
