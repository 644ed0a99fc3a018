// Shift-JIS (code page 932) to UTF-8 for a byte stream that arrives in
// pieces of any size, through glibc's iconv. A character split between two
// pieces is kept until its second byte arrives; everything that is complete
// is handed on at once.
#pragma once

#include <cstddef>
#include <iconv.h>

// Receives converted UTF-8 bytes, which stay the caller's; returns false to
// stop the conversion (for example when the output cannot be written).
using Utf8Sink = bool (*)(void* context, const char* utf8, std::size_t size);

class SjisToUtf8 {
 public:
  // Opens the converter; check ready() before use.
  SjisToUtf8();
  ~SjisToUtf8();
  SjisToUtf8(const SjisToUtf8&) = delete;
  SjisToUtf8& operator=(const SjisToUtf8&) = delete;

  // False when this system's iconv cannot convert CP932 to UTF-8.
  bool ready() const;

  // Converts the size bytes at sjis, after any lead byte held back from the
  // last call, and passes the UTF-8 to sink, in one or more calls, before it
  // returns. A lead byte at the very end is held back for the next call.
  // A lead byte followed by a byte that cannot be a trail byte (a blank, a
  // line end, ...) is a character cut off by a field's byte count and
  // becomes one blank; any other byte at which iconv finds no CP932
  // character becomes U+FFFD. Either way conversion goes on with the byte
  // after it, so one byte always gives one column. False as soon as sink
  // returns false.
  bool feed(const char* sjis, std::size_t size, Utf8Sink sink, void* context);
  // Ends the stream: a lead byte still held back, cut off by the end,
  // becomes a blank.
  bool finish(Utf8Sink sink, void* context);

 private:
  // A CP932 character has at most two bytes, so at most one waits.
  static constexpr std::size_t MAX_HELD = 1;
  static constexpr std::size_t STAGE_SIZE = 4096;
  static constexpr std::size_t OUTPUT_SIZE = 4096;

  bool convertStage(std::size_t size, Utf8Sink sink, void* context);

  iconv_t converter_;
  char stage_[MAX_HELD + STAGE_SIZE];   // held bytes, then the next input
  std::size_t held_ = 0;
  char output_[OUTPUT_SIZE];
};
