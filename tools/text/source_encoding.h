// Which encoding a grammar file is in, and the Shift-JIS bytes the loader
// reads from it.
//
// The rule: a file that is valid UTF-8 throughout and holds at least one
// byte outside ASCII is a UTF-8 source; a file that is not valid UTF-8 is
// a Shift-JIS data file, unless it is not valid Shift-JIS either and reads
// as UTF-8 to a later line than as Shift-JIS (a UTF-8 source with a stray
// byte). A Shift-JIS file of real text does not pass for UTF-8: most of
// its double-byte characters begin with a byte that UTF-8 allows only as
// a continuation (0x81-0x9F), or put a trail byte of 0x40-0x7E where
// UTF-8 needs a continuation, so a line of Japanese is nearly always
// enough to fail (only a run of half-width katakana alone could pass); a
// file of ASCII alone is the same in both encodings. Both shipped files
// are tested to be read in their own encoding. The author may force
// either encoding.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cp932/encode.h"

enum class SourceEncoding { Cp932, Utf8 };

struct GrammarText {
  SourceEncoding encoding;
  std::string cp932;   // what the loader reads: the file itself, or its conversion
  // Converting a UTF-8 source: every character CP932 cannot hold, and (as
  // utf8ToCp932 tells them) the bytes that are not UTF-8; such places are
  // left out of cp932, whose lines stay the lines of the file.
  std::vector<EncodeProblem> problems;
  // Converting a UTF-8 source: the characters stored as another's form,
  // which the screen shows as that other.
  std::vector<RemappedChar> remapped;
  // Read as Shift-JIS: whether the file is valid UTF-8 all the same, else
  // where it first is not (line 0: it is).
  bool validUtf8 = false;
  long firstBadUtf8Line = 0, firstBadUtf8Column = 0;
};

// content in the encoding that forced gives, else in the one the rule
// above picks. A UTF-8 byte-order mark at the start of a UTF-8 source is
// dropped.
GrammarText toCp932(std::string content, std::optional<SourceEncoding> forced);

// What stops a UTF-8 source from converting; the kinds of finding above
// this floor name them (tools/checks/finding.h).
enum class SourceProblem { Unencodable, InvalidUtf8 };

// A problem of a UTF-8 source as natterix reports it, at the line and
// column of the file.
struct SourceFinding {
  long line;
  long column;
  std::string message;   // in the output encoding already
  SourceProblem problem;
};

// Whether the advice on bytes that are not UTF-8 may name natterix's
// --encoding option (the web page, which reads the file by the same rule,
// has no such option).
enum class EncodingAdvice { WithOption, WithoutOption };

// Every character that CP932 cannot hold, one finding each (the character
// shown as itself in UTF-8 output, as \xNN escapes of its UTF-8 bytes in
// Shift-JIS output), and the bytes that are not UTF-8 as one finding at
// the first of them, however many there are.
std::vector<SourceFinding> sourceFindings(const GrammarText& text, bool utf8Output, EncodingAdvice advice);
