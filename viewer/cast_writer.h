// A recording of what a screen showed, as asciicast v2 (what asciinema
// plays): a header line, then one line an event, [seconds, "o", text],
// the text UTF-8 as a terminal received it. Times are the caller's, in
// nanoseconds from the start of the recording: a wall clock's for a person
// at the keyboard, or the virtual clock of attract mode, so that a seeded
// session records the same events at the same times wherever it runs.
//
// What is shown within one frame (CAST_FRAME_NS) becomes one event,
// stamped with the time of its last piece: a line speed that shows a byte
// at a time records a few events a second, not one a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A 25th of a second: as fine as a player shows, and attract mode's
// display frame too, so that each frame it shows is one event.
inline constexpr std::uint64_t CAST_FRAME_NS = 40'000'000;

// The forum's screen is 80 columns, whatever the terminal's width.
inline constexpr unsigned CAST_COLUMNS = 80;

// The frame that time at falls in: frame k holds ((k - 1) frames, k
// frames], so frame 0 is the instant 0 alone.
constexpr std::uint64_t castFrameOf(std::uint64_t at) { return (at + CAST_FRAME_NS - 1) / CAST_FRAME_NS; }

// The header line, newline included, appended to out: the screen's width
// and height in columns and rows; timestamp, the start's Unix time in
// seconds, left out when negative (a seeded session's recording then
// holds no trace of when it was made).
void castHeader(std::string& out, unsigned width, unsigned height, std::int64_t timestamp);

// text as a JSON string, quotes included, appended to out: the quote, the
// backslash and the control characters escaped, everything else (UTF-8)
// as it is.
void jsonString(std::string& out, std::string_view text);

class CastRecorder {
 public:
  // text (UTF-8, whole characters) was shown at at, no earlier than the
  // last piece. Line ends are recorded as a terminal receives them, CR LF.
  // The events of frames that have ended are appended to out.
  void shown(std::uint64_t at, std::string_view text, std::string& out);
  // Ends the recording: the last frame's event, if any, appended to out.
  void finish(std::string& out);

 private:
  void flush(std::string& out);

  std::string pending_;    // the current frame's text, as recorded
  std::uint64_t at_ = 0;   // its last piece's time
  std::uint64_t frame_ = 0;
};
