// UTF-8 text to Shift-JIS as code page 932, by a table made from the
// system's iconv at build time: no iconv here, so that this also compiles
// for the web page (Emscripten).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EncodeProblem {
  long line;       // from 1
  long column;     // from 1, counted in characters of the UTF-8 text
  char32_t code;   // the character CP932 cannot hold; 0 for bytes that are not UTF-8
};

// Appends the CP932 form of utf8 to out, exactly what
// `iconv -f UTF-8 -t CP932` gives for valid input that it can convert
// (the characters iconv drops, such as the language tags, add nothing).
// Returns every problem found (empty: out is complete and exact). A
// character with a problem adds nothing to out; bytes that are not UTF-8
// are one problem per run that could have begun one character (a lead
// byte and the continuation bytes that fit it, or one stray byte), and
// count as one column.
std::vector<EncodeProblem> utf8ToCp932(std::string_view utf8, std::string& out);

// Appends the CP932 form of a typed line to out, with '?' in place of
// each problem utf8ToCp932 would report: what a terminal of the era sent
// for a key it had no code for.
void utf8ToCp932Lossy(std::string_view utf8, std::string& out);

// The first place where utf8 is not UTF-8, as utf8ToCp932 would tell it
// (code 0); nullopt when all of it is. Stops there, so that telling a
// Shift-JIS file from a UTF-8 one costs little.
std::optional<EncodeProblem> firstInvalidUtf8(std::string_view utf8);

// A character that CP932 holds only in the form of another: its bytes
// decode as shown, not as typed (U+00A5 YEN SIGN is stored as 0x5C, which
// is "\" again; U+2014 EM DASH as the bytes of U+2015 HORIZONTAL BAR).
struct RemappedChar {
  long line;     // from 1
  long column;   // from 1, in characters, as EncodeProblem counts them
  char32_t typed;
  char32_t shown;
  std::string form;   // its CP932 bytes
};

// Every such character of utf8, in order; the characters CP932 cannot
// hold at all are utf8ToCp932's problems, not these.
std::vector<RemappedChar> remappedChars(std::string_view utf8);
