// Shift-JIS text in the tests: bytes from values, conversion with iconv, and
// data files written as readable UTF-8 lines.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/iconv_reference.h"

// Bytes from a list of unsigned values, for Shift-JIS text in tests.
std::string bytes(std::initializer_list<unsigned char> values);

// The CP932 (Shift-JIS) bytes of UTF-8 text, converted with iconv; the test
// fails on text that CP932 cannot hold.
std::string cp932(const std::string& utf8);

// grammarFile of the UTF-8 lines converted to Shift-JIS.
std::string cp932Grammar(std::initializer_list<std::string> utf8Lines);
std::string cp932Grammar(const std::vector<std::string>& utf8Lines);
