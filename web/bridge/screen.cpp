// The screen's side of the bridge: typed text into Shift-JIS, the
// program's output decoded for the screen exactly as sjisview shows it,
// the pace of the line at a line speed (viewer/line_pace.h, as sjisview's),
// so that the page only keeps the order of what it shows, and the reading
// of a line speed's text, the launcher's.
#include <emscripten.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "platform/io_limits.h"
#include "viewer/line_pace.h"
#include "viewer/line_speed.h"
#include "web/bridge/result.h"

namespace {

// The screen's decoder: standard output and standard error go through this
// one in the order written, as both do through a pipe to sjisview, so a
// character cut between two writes is whole again. Its blocks are static:
// the program may write just after its memory ran out.
ScreenDecoder screen;
char shown[ScreenDecoder::room(COPY_BLOCK_SIZE)];

// The line's pace at the present line speed, while there is one.
std::optional<LinePace> pace;

// A time of the page's clock (performance.now(), in milliseconds) on the
// pacer's clock; only differences of them count.
LinePace::Clock::time_point at(double ms) {
  return LinePace::Clock::time_point(
      std::chrono::duration_cast<LinePace::Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

}   // namespace

extern "C" {

// Converts the size bytes of UTF-8 at utf8 (the caller's) as typed text:
// Shift-JIS, '?' standing for a character CP932 cannot hold. Returns the
// size of the result, its Shift-JIS form.
EMSCRIPTEN_KEEPALIVE int webScreenTyped(const char* utf8, int size) {
  std::string sjis;
  utf8ToCp932Lossy(std::string_view(utf8, static_cast<std::size_t>(size)), sjis);
  auto made = static_cast<int>(sjis.size());
  setResult(std::move(sjis));
  return made;
}

// Decodes the first of the size bytes at sjis, which the program is
// writing, for the screen: at most a block of them. Returns how many it
// took; the result is their text in UTF-8 (a lead byte at the end waits
// for the next call). The bell stays in the text, as U+0007.
EMSCRIPTEN_KEEPALIVE int webScreenShow(const char* sjis, int size) {
  std::size_t take =
      static_cast<std::size_t>(size) < COPY_BLOCK_SIZE ? static_cast<std::size_t>(size) : COPY_BLOCK_SIZE;
  setResultView(std::string_view(shown, screen.feed(sjis, take, shown)));
  return static_cast<int>(take);
}

// The end of the output: a lead byte still waiting shows as a blank.
// Returns the size of the result.
EMSCRIPTEN_KEEPALIVE int webScreenEnd() {
  std::size_t made = screen.finish(shown);
  setResultView(std::string_view(shown, made));
  return static_cast<int>(made);
}

// A line of baud bits a second from now on (0: none, the bytes at once).
EMSCRIPTEN_KEEPALIVE void webScreenPace(int baud) {
  if (baud > 0) pace.emplace(static_cast<std::uint32_t>(baud));
  else pace.reset();
}

// Bytes have come at now (ms) to be sent down the line.
EMSCRIPTEN_KEEPALIVE void webScreenPaceQueued(double now) {
  if (pace) pace->queued(at(now));
}

// How many of the waiting bytes have arrived by now (ms), counted as
// sent (none for a page held up far beyond their time: the line starts
// anew); and when (ms) the next one arrives.
EMSCRIPTEN_KEEPALIVE int webScreenPaceArrived(double now, int waiting) {
  if (!pace || waiting <= 0) return 0;
  return static_cast<int>(pace->arrivedBy(at(now), static_cast<std::size_t>(waiting)));
}

EMSCRIPTEN_KEEPALIVE double webScreenPaceDue() {
  if (!pace) return 0;
  return std::chrono::duration<double, std::milli>(pace->nextDue().time_since_epoch()).count();
}

// The line speed that text (UTF-8, the caller's) names, read as velmoran
// --baud reads one (viewer/line_speed.h): one of the line speeds, spelt
// one way; 0 for any other text. The page reads a link's and its
// storage's speeds so.
EMSCRIPTEN_KEEPALIVE int webScreenLineSpeed(const char* text) {
  std::optional<std::uint32_t> baud = readOfferedLineSpeed(text);
  return baud ? static_cast<int>(*baud) : 0;
}
}
