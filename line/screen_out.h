// The program's screen as the caller's terminal takes it: Shift-JIS as it
// is, or UTF-8 through the one screen decoder, each line end as CR LF.
#pragma once

#include <cstddef>
#include <string>

#include "cp932/screen_decoder.h"

class ScreenOut {
 public:
  explicit ScreenOut(bool utf8) : utf8_(utf8) {}
  // Appends what size bytes of the screen at sjis become to out.
  void feed(const char* sjis, std::size_t size, std::string& out);
  // The screen has ended: a lead byte held back shows as its blank.
  void finish(std::string& out);

 private:
  static void appendWithCrLf(const char* text, std::size_t size, std::string& out);

  bool utf8_;
  ScreenDecoder decoder_;
};
