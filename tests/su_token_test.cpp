// The tokenizer and its run-long state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "strutil/su.h"
#include "tests/support/cp932_text.h"

namespace {

// The tokenizer's state lives for the whole process, so each scenario runs in
// a fresh process where it really is the first call of the run.
class SuToken : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

#define EXPECT_IN_FRESH_PROCESS(body)                   \
  EXPECT_EXIT(                                          \
      {                                                 \
        body;                                           \
        std::exit(testing::Test::HasFailure() ? 1 : 0); \
      },                                                \
      testing::ExitedWithCode(0), "")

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

TEST_F(SuToken, TwoByteDelimiterCutsBytewise) {
  EXPECT_IN_FRESH_PROCESS({
    // "x、y、" with the ideographic comma 0x81 0x41; then a character whose
    // trail byte 0x81 and the next lead byte 0x41 ('A') look like one.
    std::string s = "x" + bytes({0x81, 0x41}) + "y" + bytes({0x81, 0x41}) + bytes({0x82, 0x81}) + "A";
    std::string before = s;
    char* buf = s.data();
    EXPECT_STREQ(su_token(buf, "\x81\x41"), "x");
    EXPECT_STREQ(su_token(nullptr, "\x81\x41"), "y");
    EXPECT_EQ(std::string(su_token(nullptr, "\x81\x41")), bytes({0x82})) << "the search may begin on a trail byte";
    EXPECT_STREQ(su_token(nullptr, "\x81\x41"), "");
    EXPECT_EQ(su_token(nullptr, "\x81\x41"), nullptr);
    EXPECT_EQ(s, "x" + bytes({0x00, 0x41}) + "y" + bytes({0x00, 0x41, 0x82, 0x00}) + "A");
  });
}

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

}   // namespace
