// Attract mode on a clock of its own: the program's screen shown at the
// line's pace, and a seeded reader's keys at its prompt, each step with
// its time in nanoseconds from the start of the session. The caller runs
// the program, hands in its output, and does each step when its time
// comes by a clock of its own (the terminal's sleep, the page's timer);
// the times do not depend on that clock, so the same seed, line speed and
// grammar give the same steps at the same times wherever the session runs.
//
// Output that comes after a line is sent is reckoned to come at the time
// it was sent (the program answers at once), over the line from then on
// (the one pacer, LinePace, on the virtual clock), in frames of
// CAST_FRAME_NS, each shown at the end of its frame; without a line speed
// it is all shown at that time. The reader looks at the prompt once the
// output ends with it and everything has been shown, then types: each key
// is echoed as a terminal echoes it, and the Enter sends the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "attract/reader.h"
#include "cp932/screen_decoder.h"
#include "viewer/line_pace.h"

class Autoplay {
 public:
  enum class Kind {
    Show,         // text at at: a frame of the program's output, or an echo
    Send,         // hand text, a line ending in '\n', to the program at at
    NeedOutput,   // nothing to do until the program's output (or its end)
    End,          // the program's output has ended and all of it is shown
  };
  struct Step {
    Kind kind;
    std::uint64_t at;   // Show and Send: nanoseconds from the start
    // Show: UTF-8 as the screen shows it (by the screen decoder); Send:
    // the line. Both the session's, valid until its next call.
    std::string_view text;
    // Show: the same piece as the program wrote it (Shift-JIS), for a
    // terminal that shows Shift-JIS itself.
    std::string_view bytes;
  };

  // seed: the reader's; baud: the line's speed in bits a second, 0 for
  // no line.
  Autoplay(std::uint64_t seed, std::uint32_t baud);

  // The program wrote size bytes at data (its standard output and error
  // in the order written) since the last Send, or since it started. The
  // bytes are copied; data stays the caller's.
  void output(const char* data, std::size_t size);
  // The program's output has ended (it ended).
  void ended();
  // The next step, in order of time. Show and Send are done once each;
  // NeedOutput is asked again after output or ended.
  Step next();

 private:
  Step show(std::uint64_t at, std::size_t size);

  SeededReader reader_;
  std::uint32_t baud_;
  LinePace pace_;
  ScreenDecoder decoder_;
  std::string waiting_;   // output not shown yet
  std::size_t waitingFrom_ = 0;
  std::string tail_;             // the last bytes of output, to see the prompt
  std::size_t batchBytes_ = 0;   // output since the last Send
  std::uint64_t sentAt_ = 0;     // the last Send's time, 0 before any
  std::uint64_t shownAt_ = 0;    // the last Show's
  bool ended_ = false;
  bool finished_ = false;
  // The line being typed: planned once the prompt is shown; keys_ of
  // its keys echoed; at promptAt_ plus the plan's times.
  bool planned_ = false;
  Typing typing_{};
  std::size_t keys_ = 0;
  std::uint64_t promptAt_ = 0;
  std::string piece_;
  std::string text_;
};
