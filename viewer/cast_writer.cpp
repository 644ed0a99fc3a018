/*
 * Builds the lines of a recording by appending to the caller's string, with no file access of its
 * own. CastRecorder gathers text in pending_, and flush() makes one event line of it through
 * jsonString, when a piece of another frame comes or at finish(). Without finish() the last
 * frame's text is lost.
 */
#include "viewer/cast_writer.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr std::uint64_t NS_PER_SECOND = 1'000'000'000;
constexpr std::uint64_t NS_PER_MICROSECOND = 1'000;

}   // namespace

void castHeader(std::string& out, unsigned width, unsigned height, std::int64_t timestamp) {
  char line[128];
  int size = std::snprintf(line, sizeof line, "{\"version\": 2, \"width\": %u, \"height\": %u", width, height);
  out.append(line, static_cast<std::size_t>(size));
  if (timestamp >= 0) {
    size = std::snprintf(line, sizeof line, ", \"timestamp\": %" PRId64, timestamp);
    out.append(line, static_cast<std::size_t>(size));
  }
  out += "}\n";
}

void jsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xE3 is negative and would count as below 0x20.
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void CastRecorder::shown(std::uint64_t at, std::string_view text, std::string& out) {
  if (text.empty()) return;
  std::uint64_t frame = castFrameOf(at);
  // Pieces at 10 ms and 40 ms are both in frame 1; one at 41 ms is in frame 2 and flushes them,
  // stamped 0.040000, before at_ is overwritten.
  if (!pending_.empty() && frame != frame_) flush(out);
  frame_ = frame;
  at_ = at;
  // As a terminal's output processing (ONLCR) hands it on.
  for (char c : text) {
    if (c == '\n') pending_ += '\r';
    pending_ += c;
  }
}

void CastRecorder::finish(std::string& out) { flush(out); }

// Seconds with six decimals, by integers: the same digits on every
// machine and in the page's module.
void CastRecorder::flush(std::string& out) {
  if (pending_.empty()) return;
  char time[48];
  // Digits below a microsecond are cut, not rounded: 1'234'567'890 ns gives 1.234567.
  int size = std::snprintf(time, sizeof time, "[%" PRIu64 ".%06" PRIu64 ", \"o\", ", at_ / NS_PER_SECOND,
                           at_ % NS_PER_SECOND / NS_PER_MICROSECOND);
  out.append(time, static_cast<std::size_t>(size));
  jsonString(out, pending_);
  out += "]\n";
  pending_.clear();
}
