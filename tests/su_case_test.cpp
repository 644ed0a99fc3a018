// Case conversion in place.
#include <gtest/gtest.h>

#include <string>

#include "strutil/su.h"
#include "tests/support/cp932_text.h"

namespace {

TEST(SuCase, ConvertsAsciiLettersInPlace) {
  char lower[] = "ABC xyz 123";
  EXPECT_EQ(su_lwr(lower), lower);
  EXPECT_STREQ(lower, "abc xyz 123");
  char upper[] = "abc XYZ 123";
  EXPECT_STREQ(su_upr(upper), "ABC XYZ 123");
  // The trail byte of a double-byte character changes too: a different character.
  std::string a = bytes({0x83, 0x41});
  EXPECT_EQ(std::string(su_lwr(a.data())), bytes({0x83, 0x61}));
  EXPECT_EQ(std::string(su_upr(a.data())), bytes({0x83, 0x41}));
}

}   // namespace
