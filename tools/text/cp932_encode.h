// UTF-8 text to Shift-JIS as code page 932, by a table made from the
// system's iconv at build time: no iconv here, so that this also compiles
// for the web page (Emscripten).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct EncodeProblem {
  long line;       // from 1
  long column;     // from 1, counted in characters of the UTF-8 text
  char32_t code;   // the character CP932 cannot hold; 0 for bytes that are not UTF-8
};

// Appends the CP932 form of utf8 to out, exactly what
// `iconv -f UTF-8 -t CP932` gives for valid input that it can convert.
// Returns every problem found (empty: out is complete and exact). A
// character with a problem adds nothing to out; bytes that are not UTF-8
// are one problem per run that could have begun one character (a lead
// byte and the continuation bytes that fit it, or one stray byte), and
// count as one column.
std::vector<EncodeProblem> utf8ToCp932(std::string_view utf8, std::string& out);
