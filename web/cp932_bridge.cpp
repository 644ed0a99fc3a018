// The grammar tool's CP932 encoder, for the page's script: every typed line
// becomes Shift-JIS exactly as the tool converts text (a grammar file goes
// through grammar_bridge.cpp). The page calls these while the program waits
// for input; nothing of the program calls them.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cp932/encode.h"

namespace {

std::string encoded;
std::vector<std::int32_t> problems;   // line, column and code of each, in a row

}  // namespace

extern "C" {

// Converts the size bytes of UTF-8 at utf8, which stay the caller's.
// Returns how many problems were found; the result and the problems stay
// here until the next call or webEncodeRelease.
EMSCRIPTEN_KEEPALIVE int webEncode(const char* utf8, int size) {
  encoded.clear();
  problems.clear();
  for (const EncodeProblem& p : utf8ToCp932(std::string_view(utf8, static_cast<std::size_t>(size)), encoded)) {
    problems.push_back(static_cast<std::int32_t>(p.line));
    problems.push_back(static_cast<std::int32_t>(p.column));
    problems.push_back(static_cast<std::int32_t>(p.code));
  }
  return static_cast<int>(problems.size() / 3);
}

EMSCRIPTEN_KEEPALIVE const char* webEncodedBytes() { return encoded.data(); }

EMSCRIPTEN_KEEPALIVE int webEncodedSize() { return static_cast<int>(encoded.size()); }

EMSCRIPTEN_KEEPALIVE const std::int32_t* webEncodeProblems() { return problems.data(); }

// Hands the memory of the last result back to the heap.
EMSCRIPTEN_KEEPALIVE void webEncodeRelease() {
  std::string().swap(encoded);
  std::vector<std::int32_t>().swap(problems);
}

}
