// How Shift-JIS bytes show in UTF-8: the one answer for the viewer, the
// grammar tool and the web page. A stream that arrives in pieces of any
// size is converted by the CP932 table (no iconv), a character split
// between two pieces kept until its second byte arrives, everything
// complete handed on at once.
//
// The policy, for a screen laid out by byte counts: a lead byte followed
// by a byte that cannot be a trail byte (a blank, a line end, ...) or by
// the end of the stream is a character cut off by a field's byte count,
// and shows as one blank, which is where the layout meant the field to
// end; any other byte that begins no CP932 character shows as U+FFFD.
// Either way conversion goes on with the byte after it, so that one byte
// always gives one column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cp932/utf8.h"

class ScreenDecoder {
 public:
  // The most UTF-8 bytes one feed of size bytes writes: every byte, the
  // one held back from the last feed included, shows as at most one
  // character of the Basic Multilingual Plane.
  static constexpr std::size_t room(std::size_t size) { return UTF8_BMP_MAX * (size + 1); }

  // Converts the size bytes at cp932, after any lead byte held back from
  // the last call, into utf8, which has room(size) bytes and stays the
  // caller's; returns how many it wrote. A lead byte at the very end is
  // held back for the next call.
  std::size_t feed(const char* cp932, std::size_t size, char* utf8);
  // The same, appended to out.
  void feed(std::string_view cp932, std::string& out);

  // Ends the stream: a lead byte still held back, cut off by the end,
  // becomes a blank. Writes at most one byte to utf8; returns how many.
  std::size_t finish(char* utf8);
  void finish(std::string& out);

 private:
  bool held_ = false;
  char lead_ = 0;
};

// Whole text as the screen shows it: fed at once, then finished.
std::string screenUtf8(std::string_view cp932);
