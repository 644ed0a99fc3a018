// Search, appends, formatting, folded and bounded comparisons, case, byte
// tests, decimal parsing, front insertion and the tokenizer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "su.h"
#include "support.h"

namespace {

// Runs the su_ routines on small literal inputs and checks exact pointers, values and buffer
// contents; double-byte text among the inputs shows that they work on single bytes. Comparison and
// parsing cases sit in local tables that pair inputs with expected results, and a loop in the test
// walks them. The tokenizer keeps its place between calls, so the order of calls inside a scenario
// matters, and its fixture runs each scenario in a child process that reports through its exit
// code.
TEST(SuChr, FindsBytesAndTheTerminator) {
  const char* abc = "abc";
  EXPECT_EQ(su_chr(abc, 'b'), abc + 1);
  EXPECT_EQ(su_chr(abc, 0), abc + 3);
  EXPECT_EQ(su_chr(abc, 'x'), nullptr);
  const char* empty = "";
  EXPECT_EQ(su_chr(empty, 0), empty);
  const char* upper = "xA";
  EXPECT_EQ(su_chr(upper, 0x141), upper + 1) << "only the low 8 bits of c count";
  std::string hyou = bytes({0x95, 0x5C});   // the trail byte is a backslash
  EXPECT_EQ(su_chr(hyou.c_str(), 0x5C), hyou.c_str() + 1);
}

TEST(SuCat, AppendsWholeOrBounded) {
  char buf[16] = "ab";
  EXPECT_EQ(su_cat(buf, "cd"), buf);
  EXPECT_STREQ(buf, "abcd");
  char bounded[16] = "ab";
  // The bound counts bytes taken from the source, not the size of the buffer: two bytes of "cdef"
  // join "ab" to make "abcd".
  EXPECT_STREQ(su_ncat(bounded, "cdef", 2), "abcd");
  EXPECT_STREQ(su_ncat(bounded, "zz", 0), "abcd");
}

TEST(SuFormat, WritesOrAppendsAsVsprintf) {
  char buf[32] = "n=";
  EXPECT_EQ(su_catf(buf, "%d", 5), buf);
  EXPECT_STREQ(buf, "n=5");
  EXPECT_EQ(su_sprintf(buf, "%s", ""), buf);
  EXPECT_STREQ(buf, "");
  su_sprintf(buf, "%03d|%-3s|%.2s", 7, "a", "xyz");
  EXPECT_STREQ(buf, "007|a  |xy");
}

struct Folded {
  std::string a, b;
  int icmp;   // su_icmp(a, b)
};

// Folding goes to lower case, which also decides the order against bytes between 'Z' and 'a': the
// underscore 0x5F is above 'A' (0x41) but below 'a' (0x61).
TEST(SuIcmp, FoldsOnlyAsciiUpperCase) {
  const Folded cases[] = {
      {"ABC", "abc", 0},
      {"a", "B", -1},
      {"_", "A", -1},   // 0x5F against the folded 0x61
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

// The bound may exceed both lengths, because equal strings end the walk at their terminators. With
// "ab" and "abc" the third pair is the terminator against 'c', hence -1. A bound of 0 compares
// nothing and gives 0.
TEST(SuNcmp, StopsAfterNEqualPairs) {
  const Bounded cases[] = {
      {"abcX", "abcY", 3, 0, 0},
      {"abcX", "abcY", 4, -1, -1},
      {"ab", "abc", 5, -1, -1},
      {"ab", "ab", 5, 0, 0},
      {"abc", "xyz", 0, 0, 0},
      {"HELLO", "help", 3, -1, 0},
      {"HELLO", "help", 4, -1, -1},   // 0x6C against 0x70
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
  // The loop shows only that the two families agree, so these fixed results catch an error they
  // share.
  EXPECT_EQ(su_ihcmp("ABCdef", "abc"), 0);
  EXPECT_EQ(su_ihcmp("x", ""), 0);
}

TEST(SuCase, ConvertsAsciiLettersInPlace) {
  char lower[] = "ABC xyz 123";
  EXPECT_EQ(su_lwr(lower), lower);
  EXPECT_STREQ(lower, "abc xyz 123");
  char upper[] = "abc XYZ 123";
  EXPECT_STREQ(su_upr(upper), "ABC XYZ 123");
  // The trail byte of a double-byte character changes too: a different character.
  std::string a = bytes({0x83, 0x41});
  EXPECT_EQ(std::string(su_lwr(a.data())), bytes({0x83, 0x61}));
  // Works on the bytes the previous line left, 0x83 0x61, and so restores the original pair.
  EXPECT_EQ(std::string(su_upr(a.data())), bytes({0x83, 0x41}));
}

TEST(SuBytes, BlankDigitTestsAndValues) {
  for (char c : {' ', '\t', '7', '0', '9'}) EXPECT_EQ(su_isblankdigit(c), 1) << int(c);
  for (char c : {'a', '\n', '\0', static_cast<char>(0xB0), '/', ':'}) EXPECT_EQ(su_isblankdigit(c), 0) << int(c);
  EXPECT_EQ(su_digitval('7'), 7);
  EXPECT_EQ(su_digitval(' '), 0);
  EXPECT_EQ(su_digitval('\t'), 0);
  // A byte that is neither blank nor digit comes back unchanged, so the result alone does not
  // prove that the input was a digit.
  EXPECT_EQ(su_digitval('a'), 'a');
  EXPECT_EQ(su_digitval('\0'), 0);
  EXPECT_EQ(su_digitval(static_cast<char>(0xB7)), static_cast<char>(0xB7));
}

// Each minus flips the sign and blanks between signs are skipped, so "- -12" gives 12. A plus is
// not accepted and ends parsing at 0, and a blank after the first digit ends the number.
TEST(SuAtoi, ParsesSignsBlanksAndDigits) {
  const std::pair<const char*, int> cases[] = {
      {"  -12x", -12}, {"- -12", 12}, {"-\t 7", -7}, {"+12", 0}, {"", 0}, {"-", 0},
      {"12 34", 12},   {"007", 7},    {"\x82\x4F", 0},
  };
  for (auto [text, value] : cases) EXPECT_EQ(su_atoi(text), value) << "'" << text << "'";
}

// su_atoi keeps 16 bits and su_atol 32: 32768 - 65536 is -32768, and -65535 + 65536 is 1.
TEST(SuAtoi, WrapsIn16And32Bits) {
  EXPECT_EQ(su_atoi("32767"), 32767);
  EXPECT_EQ(su_atoi("32768"), -32768);
  EXPECT_EQ(su_atoi("65537"), 1);
  EXPECT_EQ(su_atoi("-32768"), -32768);
  EXPECT_EQ(su_atoi("-65535"), 1);
  EXPECT_EQ(su_atol("2147483647"), INT32_MAX);
  EXPECT_EQ(su_atol("2147483648"), INT32_MIN);
  EXPECT_EQ(su_atol("4294967297"), 1);
  EXPECT_EQ(su_atol("-2147483648"), INT32_MIN);
  EXPECT_EQ(su_atol("99999999999999999999"), static_cast<int32_t>(1661992959u)) << "10^20 - 1 mod 2^32";
}

TEST(SuInsert, PutsTextInFront) {
  char buf[32] = "world";
  EXPECT_EQ(su_insert(buf, "hello "), buf);
  EXPECT_STREQ(buf, "hello world");
  EXPECT_STREQ(su_insert(buf, ""), "hello world");
  char empty[8] = "";
  EXPECT_STREQ(su_insert(empty, "ab"), "ab");
}

TEST(SuInsert, MovesOverlappingRangesCorrectly) {
  // The text is the buffer itself: the contents are moved over their own
  // tail, then the unmoved head is copied onto itself.
  char buf[16] = "abc";
  EXPECT_STREQ(su_insert(buf, buf), "abcabc");
  // The text is the buffer's own tail, read after the first move.
  char tail[16] = "abcd";
  // Moving "abcd" up by two gives "ababcd", so the text at offset 2 now reads "ab" instead of
  // "cd"; those two bytes are then copied to the front.
  EXPECT_STREQ(su_insert(tail, tail + 2), "ababcd");
}

// The tokenizer's state lives for the whole process, so each scenario runs in
// a fresh process where it really is the first call of the run.
class SuToken : public testing::Test {
 protected:
  // The threadsafe style starts the test program again for the child, whereas a plain fork would
  // inherit tokenizer state left by earlier tests.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A failed EXPECT in the child is not seen by the parent, so it is turned into exit code 1, which
// fails the check for 0. Commas in the body must stand inside parentheses, since braces do not
// keep the preprocessor from splitting the argument.
#define EXPECT_IN_FRESH_PROCESS(body) EXPECT_EXIT({ body; std::exit(testing::Test::HasFailure() ? 1 : 0); }, testing::ExitedWithCode(0), "")

TEST_F(SuToken, SplitsAtEveryDelimiterAndKeepsEmptyPieces) {
  EXPECT_IN_FRESH_PROCESS({
    char s[] = "a,,b,";
    char other[] = "x,y";
    EXPECT_STREQ(su_token(s, ","), "a");
    EXPECT_STREQ(su_token(other, ","), "") << "later calls ignore their argument";
    EXPECT_STREQ(su_token(nullptr, ","), "b");
    EXPECT_STREQ(su_token(nullptr, ","), "");
    EXPECT_EQ(su_token(other, ","), nullptr) << "the call after the last piece takes its argument";
    EXPECT_STREQ(su_token(nullptr, ","), "x");
    EXPECT_STREQ(su_token(nullptr, ","), "y");
    EXPECT_EQ(su_token(nullptr, ","), nullptr);
  });
}

// The call that reports the end with nullptr also stores its argument, so the empty string's
// single empty piece arrives one call later.
TEST_F(SuToken, WholeStringWithoutDelimiterAndEmptyString) {
  EXPECT_IN_FRESH_PROCESS({
    char s[] = "abc";
    char empty[] = "";
    EXPECT_STREQ(su_token(s, ","), "abc");
    EXPECT_EQ(su_token(empty, ","), nullptr);
    EXPECT_STREQ(su_token(nullptr, ","), "");
    EXPECT_EQ(su_token(nullptr, ","), nullptr);
  });
}

// Only the first delimiter byte is overwritten with zero, and the next piece starts two bytes on.
// In 0x82 0x81 0x41 the match straddles two characters, leaving 0x82 as a piece and using up the
// 'A', so the last piece is empty.
TEST_F(SuToken, TwoByteDelimiterCutsBytewise) {
  EXPECT_IN_FRESH_PROCESS({
    // "x、y、" with the ideographic comma 0x81 0x41; then a character whose
    // trail byte 0x81 and the next lead byte 0x41 ('A') look like one.
    std::string s = "x" + bytes({0x81, 0x41}) + "y" + bytes({0x81, 0x41}) + bytes({0x82, 0x81}) + "A";
    std::string before = s;
    char* buf = s.data();
    EXPECT_STREQ(su_token(buf, "\x81\x41"), "x");
    EXPECT_STREQ(su_token(nullptr, "\x81\x41"), "y");
    EXPECT_EQ(std::string(su_token(nullptr, "\x81\x41")), bytes({0x82}))
        << "the search may begin on a trail byte";
    EXPECT_STREQ(su_token(nullptr, "\x81\x41"), "");
    EXPECT_EQ(su_token(nullptr, "\x81\x41"), nullptr);
    EXPECT_EQ(s, "x" + bytes({0x00, 0x41}) + "y" + bytes({0x00, 0x41, 0x82, 0x00}) + "A");
  });
}

// Even a null argument uses up the first call, the only one that returns a piece of its own
// argument at once. The string s is therefore stored first and split from the following call.
TEST_F(SuToken, NullFirstCallAndEmptyDelimiter) {
  EXPECT_IN_FRESH_PROCESS({
    char s[] = "a;b";
    EXPECT_EQ(su_token(nullptr, ";"), nullptr);
    EXPECT_EQ(su_token(s, ";"), nullptr) << "stores its argument";
    EXPECT_STREQ(su_token(nullptr, ";"), "a");
    EXPECT_STREQ(su_token(nullptr, ";"), "b");
    EXPECT_EQ(su_token(nullptr, ";"), nullptr);
    char t[] = "rest";
    EXPECT_EQ(su_token(t, ""), nullptr);
    EXPECT_STREQ(su_token(nullptr, ""), "rest") << "an empty delimiter ends the split";
    EXPECT_EQ(su_token(nullptr, ""), nullptr);
  });
}

}  // namespace
