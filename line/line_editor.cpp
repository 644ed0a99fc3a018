#include "line/line_editor.h"

#include "cp932/encode.h"
#include "cp932/layout.h"
#include "cp932/utf8.h"

namespace {

constexpr char CR = '\r', LF = '\n', NUL = '\0', BS = '\b', DEL = '\x7f', TAB = '\t';
constexpr char RUB_OUT[] = "\b \b";

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}   // namespace

void LineEditor::feed(const char* data, std::size_t size, std::string& lines, std::string& echo) {
  for (std::size_t i = 0; i < size; ++i) {
    char c = data[i];
    // The LF or NUL of a CR LF or CR NUL belongs to the line end before it.
    if (afterCr_) {
      afterCr_ = false;
      if (c == LF || c == NUL) continue;
    }
    if (c == CR || c == LF) {
      afterCr_ = c == CR;
      endLine(lines, echo);
    } else if (c == BS || c == DEL) {
      eraseLast(echo);
    } else if (static_cast<unsigned char>(c) < 0x20 && c != TAB) {
      // Ctrl-C, escapes and the rest: nothing.
    } else if (line_.size() < MAX_LINE) {
      line_.push_back(c);
      if (echo_) echo.push_back(c);
    } else {
      // Past the program's line: dropped. The bell once says so, as a
      // full buffer said on the terminals of the time.
      if (!cut_ && echo_) echo.push_back('\a');
      cut_ = true;
    }
  }
}

void LineEditor::endLine(std::string& lines, std::string& echo) {
  lines += line_;
  lines.push_back(LF);
  if (echo_) echo += "\r\n";
  line_.clear();
  cut_ = false;
}

void LineEditor::eraseLast(std::string& echo) {
  if (line_.empty()) return;
  std::size_t bytes = lastCharBytes();
  std::size_t at = line_.size() - bytes;
  if (echo_)
    for (std::size_t column = columnsOf(at, bytes); column > 0; --column) echo += RUB_OUT;
  line_.resize(at);
  cut_ = false;
}

std::size_t LineEditor::lastCharBytes() const {
  if (encoding_ == Encoding::Utf8) {
    std::size_t at = line_.size() - 1;
    // A lead byte and its continuation bytes, at most four in all.
    while (at > 0 && line_.size() - at < 4 && isUtf8Continuation(static_cast<unsigned char>(line_[at]))) --at;
    DecodedChar decoded = decodeUtf8(line_, at);
    return decoded.valid && at + decoded.bytes == line_.size() ? line_.size() - at : 1;
  }
  // Shift-JIS cannot be read backwards (a trail byte may look like a lead
  // byte): walked from the start of the line.
  std::size_t last = 0;
  for (std::size_t at = 0; at < line_.size();) {
    last = at;
    bool pair = cp932IsLead(static_cast<unsigned char>(line_[at])) && at + 1 < line_.size();
    at += pair ? 2 : 1;
  }
  return line_.size() - last;
}

std::size_t LineEditor::columnsOf(std::size_t at, std::size_t bytes) const {
  if (bytes == 1) return 1;
  if (encoding_ == Encoding::ShiftJis) return 2;
  // As wide as its Shift-JIS form, a byte a column as on the screen: a
  // kanji two, a half-width katakana one; one with no such form, one.
  std::string cp932;
  utf8ToCp932Lossy(std::string_view(line_).substr(at, bytes), cp932);
  return cp932.empty() ? 1 : cp932.size();
}
