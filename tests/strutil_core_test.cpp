// Length, copies and the comparison walk, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "su.h"
#include "support.h"

namespace {

const std::string HIRAGANA_A = bytes({0x82, 0xA0});   // one double-byte character

TEST(SuLen, CountsBytesNotCharacters) {
  EXPECT_EQ(su_len(""), 0);
  EXPECT_EQ(su_len(HIRAGANA_A.c_str()), 2);
  EXPECT_EQ(su_len("abc"), 3);
}

TEST(SuCpy, CopiesTerminatorAndReturnsDestination) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(su_cpy(buf, ""), buf);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'x');
  EXPECT_STREQ(su_cpy(buf, "abc"), "abc");
}

TEST(SuNcpy, BoundsTheCopyAndAlwaysTerminates) {
  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(su_ncpy(buf, "0123456789abcdefghij", 16), buf);
  EXPECT_EQ(std::string(buf, 17), std::string("0123456789abcdef") + '\0');
  EXPECT_EQ(buf[17], 'x');

  std::memset(buf, 'x', sizeof buf);
  su_ncpy(buf, "abc", 16);
  EXPECT_EQ(std::string(buf, 5), std::string("abc\0x", 5)) << "no zero filling behind the terminator";

  su_ncpy(buf, "abc", 0);
  EXPECT_STREQ(buf, "");
}

TEST(SuNcpy, CutsInsideADoubleByteCharacter) {
  // 15 ASCII bytes, then a double-byte character whose lead byte is byte 16.
  std::string source = "123456789012345" + HIRAGANA_A;
  char buf[32];
  su_ncpy(buf, source.c_str(), 16);
  EXPECT_EQ(std::string(buf), "123456789012345" + bytes({0x82}));
}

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

}  // namespace
