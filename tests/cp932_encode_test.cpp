// The CP932 encoder against the system's iconv, its independent reference:
// every code point of the Basic Multilingual Plane, the shipped grammar's
// source, and where problems are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cp932/encode.h"
#include "tests/support/cp932_text.h"
#include "tests/support/scratch_dir.h"

namespace {

// The UTF-8 form of a character, from iconv as well.
std::string utf8Of(char32_t code) {
  std::string utf32;
  for (int shift = 0; shift < 32; shift += 8) utf32 += static_cast<char>(code >> shift & 0xFF);
  return convert(utf32, "UTF-32LE", "UTF-8").value();
}

TEST(Cp932Encode, EveryBmpCodePointAgreesWithIconv) {
  long held = 0;
  for (char32_t code = 0; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;   // no characters, so no UTF-8 form
    std::string text = utf8Of(code);
    std::optional<std::string> expected = convert(text, "UTF-8", "CP932");
    std::string out;
    std::vector<EncodeProblem> problems = utf8ToCp932(text, out);
    if (expected) {
      ++held;
      ASSERT_TRUE(problems.empty()) << std::hex << "U+" << static_cast<unsigned>(code);
      ASSERT_EQ(out, *expected) << std::hex << "U+" << static_cast<unsigned>(code);
    } else {
      ASSERT_EQ(problems.size(), 1u) << std::hex << "U+" << static_cast<unsigned>(code);
      EXPECT_EQ(problems[0].code, code);
      EXPECT_TRUE(out.empty());
    }
  }
  // CP932: 128 + 63 single bytes and 7,700-odd double-byte characters.
  EXPECT_GT(held, 7000);
}

// A character is remapped exactly when iconv's CP932 form of it converts
// back to another character; line and column are counted as for problems.
TEST(Cp932Encode, RemappedCharactersAreThoseIconvGivesBackAsOthers) {
  std::string all;
  std::vector<RemappedChar> expected;
  for (char32_t code = 0x80; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::string text = utf8Of(code);
    std::optional<std::string> form = convert(text, "UTF-8", "CP932");
    if (!form || form->empty()) continue;
    std::optional<std::string> back = convert(*form, "CP932", "UTF-8");
    ASSERT_TRUE(back.has_value());
    if (*back != text) {
      std::string utf32 = convert(*back, "UTF-8", "UTF-32LE").value();
      ASSERT_EQ(utf32.size(), 4u);
      char32_t shown = 0;
      for (int i = 3; i >= 0; --i) shown = shown << 8 | static_cast<unsigned char>(utf32[i]);
      expected.push_back({static_cast<long>(expected.size()) + 1, 2, code, shown, *form});
      all += "x" + text + "\n";
    }
  }
  std::vector<RemappedChar> found = remappedChars(all);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].line, expected[i].line);
    EXPECT_EQ(found[i].column, 2);
    EXPECT_EQ(found[i].typed, expected[i].typed);
    EXPECT_EQ(found[i].shown, expected[i].shown) << std::hex << "U+" << static_cast<unsigned>(found[i].typed);
    EXPECT_EQ(found[i].form, expected[i].form);
  }
  // The yen sign among them, and not the characters that are themselves.
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                          [](const RemappedChar& r) { return r.typed == 0xA5 && r.shown == '\\'; }));
  EXPECT_TRUE(remappedChars("あ～\\―").empty());
}

// Past the Basic Multilingual Plane CP932 holds nothing; iconv refuses
// such a character, or takes it and drops it (the language tags).
TEST(Cp932Encode, EveryCodePointPastTheBmpAgreesWithIconv) {
  long dropped = 0;
  for (char32_t code = 0x10000; code <= 0x10FFFF; ++code) {
    std::string text = "a" + utf8Of(code) + "b";
    std::optional<std::string> expected = convert(text, "UTF-8", "CP932");
    std::string out;
    std::vector<EncodeProblem> problems = utf8ToCp932(text, out);
    if (expected) {
      ++dropped;
      ASSERT_TRUE(problems.empty()) << std::hex << "U+" << static_cast<unsigned>(code);
      ASSERT_EQ(out, *expected) << std::hex << "U+" << static_cast<unsigned>(code);
    } else {
      ASSERT_EQ(problems.size(), 1u) << std::hex << "U+" << static_cast<unsigned>(code);
      ASSERT_EQ(problems[0].code, code);
      ASSERT_EQ(problems[0].column, 2);
    }
  }
  EXPECT_EQ(dropped, 0x80);   // U+E0000..U+E007F
}

// A typed line: '?' for each character CP932 cannot hold and each run of
// bytes that is not UTF-8, nothing for what iconv drops.
TEST(Cp932Encode, ATypedLineKeepsWhatItCanAndMarksTheRest) {
  struct Case {
    std::string utf8, cp932;
  };
  const Case cases[] = {
      {"", ""},
      {"l", "l"},
      {"\xE3\x81\x82\xEF\xBD\xB1", "\x82\xA0\xB1"},   // あ and half-width ｱ
      {"caf\xC3\xA9 \xF0\x9F\x98\x80!", "caf? ?!"},   // é and an emoji
      {"a\xFF\x80"
       "b",
       "a??b"},                       // bytes that are not UTF-8
      {"x\xF3\xA0\x80\x81y", "xy"},   // a language tag
  };
  for (const Case& c : cases) {
    std::string out = ">";
    utf8ToCp932Lossy(c.utf8, out);
    EXPECT_EQ(out, ">" + c.cp932) << c.utf8;
  }
}

TEST(Cp932Encode, ShippedSourceEqualsIconv) {
  std::string source = readFile(SOURCE_DIR "/data/natterix.txt");
  ASSERT_FALSE(source.empty());
  std::string out;
  EXPECT_TRUE(utf8ToCp932(source, out).empty());
  EXPECT_EQ(out, convert(source, "UTF-8", "CP932").value());
}

struct ProblemCase {
  const char* what;
  std::string text;
  std::vector<EncodeProblem> problems;
};

TEST(Cp932Encode, ProblemsAreToldAtTheirLineAndColumn) {
  const std::vector<ProblemCase> cases = {
      {"no CP932 form", "ab\n\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80x", {{2, 1, 0xE9}, {2, 3, 0x1F600}}},
      {"stray continuation",
       "a\x80"
       "b",
       {{1, 2, 0}}},
      {"overlong", "\xC0\x80\xE0\x80\x80", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}}},
      {"surrogate", "\xED\xA0\x80", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}}},
      {"cut at the end", "\n\n\xE3\x81", {{3, 1, 0}}},
      {"cut by a line end", "\xE3\n\xE3\x81\x82", {{1, 1, 0}}},
      {"Shift-JIS bytes", "\x82\xA0\x82\xA2", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}}},
  };
  for (const ProblemCase& c : cases) {
    std::string out;
    std::vector<EncodeProblem> problems = utf8ToCp932(c.text, out);
    ASSERT_EQ(problems.size(), c.problems.size()) << c.what;
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].line, c.problems[i].line) << c.what << " #" << i;
      EXPECT_EQ(problems[i].column, c.problems[i].column) << c.what << " #" << i;
      EXPECT_EQ(problems[i].code, c.problems[i].code) << c.what << " #" << i;
    }
    // iconv refuses every one of them too.
    EXPECT_FALSE(convert(c.text, "UTF-8", "CP932").has_value()) << c.what;
  }
}

TEST(Cp932Encode, AppendsToWhatIsThere) {
  std::string out = "x";
  EXPECT_TRUE(utf8ToCp932("\xE3\x81\x82\r\n", out).empty());
  EXPECT_EQ(out, "x\x82\xA0\r\n");
}

}   // namespace
