// A caller's typing made into lines, as a terminal's line discipline
// would: CR LF, CR NUL, a bare CR and a bare LF each end a line (the
// clients of the era sent any of them for Enter); Backspace and Delete
// take back the last character, a double-byte one whole; Ctrl-C and the
// other control bytes do nothing (the program ignores Ctrl-C, and an
// arrow key's escape must not move the caller's cursor when echoed). A
// line keeps its first LINE_SIZE - 1 bytes, what the program reads of
// one; the rest of a flood is dropped as it comes, so nothing grows with
// it. With echo on, what the caller's screen shows of the typing is
// written back: the characters kept, and a blank rubbed out per column
// taken back.
#pragma once

#include <cstddef>
#include <string>

#include "grammar/grammar_limits.h"

class LineEditor {
 public:
  enum class Encoding { ShiftJis, Utf8 };

  // The longest line handed on, without its line end.
  static constexpr std::size_t MAX_LINE = LINE_SIZE - 1;

  // The encoding decides what one character is, for Backspace; it may be
  // changed between lines (a caller's answer sets it).
  void setEncoding(Encoding encoding) { encoding_ = encoding; }
  void setEcho(bool echo) { echo_ = echo; }

  // Takes size bytes of typing at data. Every line it ends is appended to
  // lines with a line feed behind it; what to write back to the caller,
  // when echoing, is appended to echo.
  void feed(const char* data, std::size_t size, std::string& lines, std::string& echo);

  // The line begun and not yet ended.
  const std::string& pending() const { return line_; }

 private:
  void endLine(std::string& lines, std::string& echo);
  void eraseLast(std::string& echo);
  // The bytes that the last character of line_ takes, and its columns.
  std::size_t lastCharBytes() const;
  std::size_t columnsOf(std::size_t at, std::size_t bytes) const;

  Encoding encoding_ = Encoding::ShiftJis;
  bool echo_ = false;
  std::string line_;
  bool afterCr_ = false;   // the last byte ended a line with CR
  bool cut_ = false;       // the line reached MAX_LINE and drops the rest
};
