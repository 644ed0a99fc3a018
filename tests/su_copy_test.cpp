// Length, copies, appends and front insertion, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "strutil/su.h"
#include "tests/support/cp932_text.h"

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

TEST(SuCat, AppendsWholeOrBounded) {
  char buf[16] = "ab";
  EXPECT_EQ(su_cat(buf, "cd"), buf);
  EXPECT_STREQ(buf, "abcd");
  char bounded[16] = "ab";
  EXPECT_STREQ(su_ncat(bounded, "cdef", 2), "abcd");
  EXPECT_STREQ(su_ncat(bounded, "zz", 0), "abcd");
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
  EXPECT_STREQ(su_insert(tail, tail + 2), "ababcd");
}

}   // namespace
