// A person's session recorded as the screen shows it, by the one writer
// (viewer/cast_writer.h) that sjisview --record uses: the page hands in
// each piece of text as it draws it, at its own clock. (Attract mode's
// session records itself, on its virtual clock: attract/attract_api.h.)
#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/cast_writer.h"
#include "web/bridge/result.h"

namespace {

// One module instance is one run: one recording.
CastRecorder recorder;
std::string events;
std::uint64_t lastNs = 0;

}   // namespace

extern "C" {

// The size bytes of UTF-8 at text (the caller's) were shown ms
// milliseconds after the run started; a time before the last piece's
// counts as that one's.
EMSCRIPTEN_KEEPALIVE void webRecordShown(double ms, const char* text, int size) {
  double ns = std::floor(ms * 1e6);
  std::uint64_t at = ns > static_cast<double>(lastNs) ? static_cast<std::uint64_t>(ns) : lastNs;
  lastNs = at;
  recorder.shown(at, std::string_view(text, static_cast<std::size_t>(size)), events);
}

// The recording so far as the result, asciicast v2 for rows rows, without
// a timestamp; the run records on. Returns its size.
EMSCRIPTEN_KEEPALIVE int webRecording(int rows) {
  std::string cast;
  castHeader(cast, CAST_COLUMNS, static_cast<unsigned>(rows), -1);
  cast += events;
  CastRecorder rest = recorder;
  rest.finish(cast);
  auto size = static_cast<int>(cast.size());
  setResult(std::move(cast));
  return size;
}
}
