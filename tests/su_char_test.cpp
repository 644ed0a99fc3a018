// Byte search and the byte tests.
#include <gtest/gtest.h>

#include <string>

#include "strutil/su.h"
#include "tests/support/cp932_text.h"

namespace {

// Checks byte search by exact pointer and the blank and digit helpers by exact value, with bytes
// from 0x80 up and a backslash trail byte among the inputs.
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

// In ASCII '/' and ':' stand just outside '0' to '9', so they catch a digit range that is one too
// wide at either end.
TEST(SuBytes, BlankDigitTestsAndValues) {
  for (char c : {' ', '\t', '7', '0', '9'}) EXPECT_EQ(su_isblankdigit(c), 1) << int(c);
  for (char c : {'a', '\n', '\0', static_cast<char>(0xB0), '/', ':'}) EXPECT_EQ(su_isblankdigit(c), 0) << int(c);
  EXPECT_EQ(su_digitval('7'), 7);
  EXPECT_EQ(su_digitval(' '), 0);
  EXPECT_EQ(su_digitval('\t'), 0);
  EXPECT_EQ(su_digitval('a'), 'a');
  EXPECT_EQ(su_digitval('\0'), 0);
  EXPECT_EQ(su_digitval(static_cast<char>(0xB7)), static_cast<char>(0xB7));
}

}   // namespace
