// Formatted output into a buffer.
#include <gtest/gtest.h>

#include "strutil/su.h"

namespace {

// Puts one buffer through an append and then two overwrites, so each expected string also shows
// whether the earlier text was kept.
TEST(SuFormat, WritesOrAppendsAsVsprintf) {
  char buf[32] = "n=";
  EXPECT_EQ(su_catf(buf, "%d", 5), buf);
  EXPECT_STREQ(buf, "n=5");
  EXPECT_EQ(su_sprintf(buf, "%s", ""), buf);
  EXPECT_STREQ(buf, "");
  su_sprintf(buf, "%03d|%-3s|%.2s", 7, "a", "xyz");
  EXPECT_STREQ(buf, "007|a  |xy");
}

}   // namespace
