#include "tests/support/cp932_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/support/grammar_bytes.h"

namespace {

template <typename Lines>
std::string grammarOfUtf8(const Lines& utf8Lines) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8Lines) lines.push_back(cp932(line));
  return grammarFile(lines);
}

}  // namespace

std::string bytes(std::initializer_list<unsigned char> values) {
  std::string s;
  for (unsigned char v : values) s += static_cast<char>(v);
  return s;
}

std::optional<std::string> convert(const std::string& text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = text;
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string cp932(const std::string& utf8) {
  std::optional<std::string> converted = convert(utf8, "UTF-8", "CP932");
  EXPECT_TRUE(converted.has_value()) << "not convertible to CP932: " << utf8;
  return converted.value_or("");
}

std::string cp932Grammar(std::initializer_list<std::string> utf8Lines) { return grammarOfUtf8(utf8Lines); }
std::string cp932Grammar(const std::vector<std::string>& utf8Lines) { return grammarOfUtf8(utf8Lines); }
