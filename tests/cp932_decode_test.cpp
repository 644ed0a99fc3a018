// The CP932 decoder and the screen decoder against the system's iconv,
// their independent reference: every sequence of one and of two bytes
// (whole and a byte at a time), long texts of every kind of character in
// pieces of many sizes, the shipped data file, and where the first invalid
// byte is told.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cp932/decode.h"
#include "cp932/screen_decoder.h"
#include "tests/support/cp932_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_reference.h"

namespace {

// The screen decoder fed a byte at a time.
std::string screenByteByByte(const std::string& text) {
  ScreenDecoder decoder;
  std::string out;
  for (char c : text) decoder.feed(std::string_view(&c, 1), out);
  decoder.finish(out);
  return out;
}

// Long texts, in which the screen decoder works a block at a time: pieces
// of every kind, in random order, so that each falls at every place of a
// block, a piece's end and a read's end.
std::string mixedText(std::uint32_t seed, std::size_t pieces) {
  const std::string kinds[] = {
      cp932("あいう"),             // pairs, trail bytes above 0x80
      cp932("亜院"),               // a trail byte in the range of lead bytes
      cp932("＠文＝挨拶＋"),       // trail bytes below 0x80 (0x40, 0x7B, 0x81 0x7B...)
      cp932("ｱﾍﾟ"),                // half-width katakana, one byte each
      "RAM-98 12/15/80 92:06\n",   // ASCII
      bytes({0x82, 0x20}),         // a lead byte cut off before a blank
      bytes({0x82, 0x0A}),         // ... before a line end
      bytes({0x85, 0x40}),         // a pair that CP932 leaves undefined
      bytes({0x81, 0x7F}),         // a lead byte before 0x7F, never a trail byte
      bytes({0x80, 0xA0, 0xFD}),   // bytes that begin nothing
      bytes({0x88, 0x88, 0x88}),   // a run of lead bytes that ends cut
      bytes({0x81}),               // a lead byte before whatever comes next
  };
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> kind(0, std::size(kinds) - 1), run(0, 90);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::size_t k = kind(random);
    // Runs of one kind, some longer than a block.
    std::size_t times = k % 3 == 0 ? run(random) : 1;
    for (std::size_t t = 0; t < times; ++t) text += kinds[k];
  }
  return text;
}

// The screen decoder fed text in pieces of the given size.
std::string screenInPieces(const std::string& text, std::size_t piece) {
  ScreenDecoder decoder;
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += piece) decoder.feed(std::string_view(text).substr(at, piece), out);
  decoder.finish(out);
  return out;
}

void expectSameChar(const DecodedChar& got, const DecodedChar& want, const std::string& text) {
  std::string shown;
  for (char c : text) shown += std::to_string(static_cast<unsigned char>(c)) + " ";
  ASSERT_EQ(got.bytes, want.bytes) << "bytes " << shown;
  ASSERT_EQ(got.valid, want.valid) << "bytes " << shown;
  ASSERT_EQ(got.code, want.code) << "bytes " << shown;
}

TEST(Cp932Decode, EverySingleByteAgreesWithIconv) {
  long valid = 0;
  for (unsigned b = 0; b < 0x100; ++b) {
    std::string text(1, static_cast<char>(b));
    DecodedChar got = decodeCp932(text.data(), 1);
    expectSameChar(got, referenceChar(text), text);
    valid += got.valid;
  }
  // ASCII and the 63 half-width katakana; a lead byte alone is cut.
  EXPECT_EQ(valid, 128 + 63);
}

TEST(Cp932Decode, EveryTwoByteSequenceAgreesWithIconv) {
  long doubles = 0;
  for (unsigned first = 0; first < 0x100; ++first) {
    for (unsigned second = 0; second < 0x100; ++second) {
      std::string text{static_cast<char>(first), static_cast<char>(second)};
      DecodedChar got = decodeCp932(text.data(), 2);
      expectSameChar(got, referenceChar(text), text);
      doubles += got.valid && got.bytes == 2;
      Walked want = referenceWalk(text);
      ASSERT_EQ(screenUtf8(text), want.screen) << first << " " << second;
      ASSERT_EQ(screenByteByByte(text), want.screen) << first << " " << second;
      ASSERT_EQ(firstInvalidCp932(text), want.firstInvalid) << first << " " << second;
    }
  }
  // JIS X 0208 with the NEC and IBM extensions: 7,700-odd double-byte codes.
  EXPECT_GT(doubles, 7000);
}

TEST(Cp932Decode, LongTextsInAnyPiecesShowAsTheReferenceShowsThem) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    std::string text = mixedText(seed, 600);
    std::string want = referenceWalk(text).screen;
    // Compared whole but not printed whole: the texts are long.
    EXPECT_TRUE(screenUtf8(text) == want) << "seed " << seed;
    for (std::size_t piece : {1, 2, 3, 63, 64, 65, 66, 80, 81, 82, 127, 4096})
      EXPECT_TRUE(screenInPieces(text, piece) == want) << "seed " << seed << ", pieces of " << piece;
  }
}

TEST(Cp932Decode, ShippedDataFileEqualsIconv) {
  std::string data = readFile(SHIPPED_GRAMMAR);
  ASSERT_FALSE(data.empty());
  std::optional<std::string> expected = convert(data, "CP932", "UTF-8");
  ASSERT_TRUE(expected);
  EXPECT_EQ(screenUtf8(data), *expected);
  EXPECT_EQ(firstInvalidCp932(data), data.size());
}

TEST(Cp932Decode, FirstInvalidIsWhereTheTextStopsBeingCp932) {
  std::string cat = cp932("ねこ");
  struct Case {
    std::string text;
    std::size_t first;
  };
  const Case cases[] = {
      {cat + bytes({0x81, 0x20}) + cat, 4},   // a lead byte before a blank
      {cat + bytes({0x85, 0x40}) + cat, 4},   // a pair CP932 leaves undefined
      {cat + bytes({0xFD}), 4},               // a byte that is no character
      {cat + bytes({0x82}), 4},               // a character cut at the end
      {cat + "abc", cat.size() + 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstInvalidCp932(c.text), c.first);
    EXPECT_EQ(firstInvalidCp932(c.text), referenceWalk(c.text).firstInvalid);
    EXPECT_EQ(screenUtf8(c.text), referenceWalk(c.text).screen);
  }
}

}   // namespace
