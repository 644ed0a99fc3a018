/*
 * Turns readable UTF-8 into CP932 bytes. Both cp932Grammar overloads convert line by line before
 * grammarFile adds the header and line ends.
 */
#include "tests/support/cp932_text.h"

#include <gtest/gtest.h>

#include "tests/support/grammar_bytes.h"

namespace {

template <typename Lines>
std::string grammarOfUtf8(const Lines& utf8Lines) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8Lines) lines.push_back(cp932(line));
  return grammarFile(lines);
}

}   // namespace

std::string bytes(std::initializer_list<unsigned char> values) {
  std::string s;
  // Appending one char at a time keeps zero bytes, where a C string would end.
  for (unsigned char v : values) s += static_cast<char>(v);
  return s;
}

std::string cp932(const std::string& utf8) {
  std::optional<std::string> converted = convert(utf8, "UTF-8", "CP932");
  // The failure is not fatal: the test goes on with an empty string.
  EXPECT_TRUE(converted.has_value()) << "not convertible to CP932: " << utf8;
  return converted.value_or("");
}

std::string cp932Grammar(std::initializer_list<std::string> utf8Lines) { return grammarOfUtf8(utf8Lines); }
std::string cp932Grammar(const std::vector<std::string>& utf8Lines) { return grammarOfUtf8(utf8Lines); }
