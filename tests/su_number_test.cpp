// Decimal parsing and its wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

#include "strutil/su.h"

namespace {

// Compares su_atoi and su_atol with fixed results. A table covers signs, blanks and the point
// where parsing stops; single checks then go past the 16-bit and 32-bit ranges, where results come
// back modulo 2^16 or 2^32 as signed numbers.
TEST(SuAtoi, ParsesSignsBlanksAndDigits) {
  const std::pair<const char*, int> cases[] = {
      {"  -12x", -12}, {"- -12", 12}, {"-\t 7", -7}, {"+12", 0},      {"", 0},
      {"-", 0},        {"12 34", 12}, {"007", 7},    {"\x82\x4F", 0},
  };
  for (auto [text, value] : cases) EXPECT_EQ(su_atoi(text), value) << "'" << text << "'";
}

TEST(SuAtoi, WrapsIn16And32Bits) {
  EXPECT_EQ(su_atoi("32767"), 32767);
  EXPECT_EQ(su_atoi("32768"), -32768);
  EXPECT_EQ(su_atoi("65537"), 1);
  EXPECT_EQ(su_atoi("-32768"), -32768);
  // -65535 + 65536 = 1, so wrapping holds on the negative side too.
  EXPECT_EQ(su_atoi("-65535"), 1);
  EXPECT_EQ(su_atol("2147483647"), INT32_MAX);
  EXPECT_EQ(su_atol("2147483648"), INT32_MIN);
  EXPECT_EQ(su_atol("4294967297"), 1);
  EXPECT_EQ(su_atol("-2147483648"), INT32_MIN);
  EXPECT_EQ(su_atol("99999999999999999999"), static_cast<int32_t>(1661992959u)) << "10^20 - 1 mod 2^32";
}

}   // namespace
