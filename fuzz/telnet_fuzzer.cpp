// What a caller sends to the line, on arbitrary bytes: the telnet side
// (libtelnet, with our offers made and answered) in pieces of any size,
// then the typing made into lines. Checked against models of our own: the
// data among the bytes as tests/support/telnet_model.h strips it, and the
// lines as a list of characters that a line end hands on, Backspace pops,
// and the program's line length caps. The first byte chooses telnet or
// bare, the encoding and the echo; the second, the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cp932/layout.h"
#include "cp932/utf8.h"
#include "fuzz/fuzz_check.h"
#include "line/line_editor.h"
#include "line/telnet_link.h"
#include "tests/support/telnet_model.h"

namespace {

using Encoding = LineEditor::Encoding;

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }

// The lines that data makes, each ended by a line feed. A line end is CR
// LF, CR NUL, CR or LF; the characters of a line are what
// Backspace takes back whole.
std::string modelLines(const std::string& data, Encoding encoding) {
  std::string lines;
  std::string line;
  auto popLast = [&] {
    if (line.empty()) return;
    if (encoding == Encoding::ShiftJis) {
      std::vector<std::size_t> starts;
      for (std::size_t at = 0; at < line.size(); at += cp932IsLead(static_cast<unsigned char>(line[at])) ? 2 : 1)
        starts.push_back(at);
      line.resize(starts.back());
      return;
    }
    for (std::size_t k = 4; k >= 2; --k) {
      if (line.size() < k) continue;
      DecodedChar last = decodeUtf8(line, line.size() - k);
      if (last.valid && last.bytes == k) {
        line.resize(line.size() - k);
        return;
      }
    }
    line.pop_back();
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == '\r' || c == '\n') {
      lines += line + "\n";
      line.clear();
      if (c == '\r' && i + 1 < data.size() && (data[i + 1] == '\n' || data[i + 1] == '\0')) ++i;
    } else if (c == '\b' || c == '\x7f') {
      popLast();
    } else if (!isControl(c) && line.size() < LineEditor::MAX_LINE) {
      line.push_back(c);
    }
  }
  return lines;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const bool telnet = bytes[0] & 1;
  const Encoding encoding = bytes[0] & 2 ? Encoding::Utf8 : Encoding::ShiftJis;
  const bool echo = bytes[0] & 4;
  const std::size_t piece = 1 + bytes[1] % 64;
  const std::string input(reinterpret_cast<const char*>(bytes + 2), size - 2);

  TelnetLink link;
  FUZZ_CHECK(link.ready());
  std::string wire, data;
  if (telnet) link.offer(wire);
  for (std::size_t at = 0; at < input.size(); at += piece) {
    std::string chunk = input.substr(at, piece);
    if (telnet) link.receive(chunk.data(), chunk.size(), data, wire);
    else data += chunk;
  }
  if (telnet) {
    TelnetStream model = stripTelnet(input);
    if (model.wellFormed && !link.broken()) FUZZ_CHECK(data == model.data);
    // Our answers are telnet too: every one reads back as commands only.
    FUZZ_CHECK(stripTelnet(wire).data.empty());
  }

  // The typing, fed in the same pieces.
  LineEditor editor;
  editor.setEncoding(encoding);
  editor.setEcho(echo);
  std::string lines, echoed;
  for (std::size_t at = 0; at < data.size(); at += piece) {
    std::string chunk = data.substr(at, piece);
    editor.feed(chunk.data(), chunk.size(), lines, echoed);
  }
  FUZZ_CHECK(lines == modelLines(data, encoding));
  FUZZ_CHECK(editor.pending().size() <= LineEditor::MAX_LINE);
  if (!echo) FUZZ_CHECK(echoed.empty());
  // The echo moves the caller's cursor by nothing but Backspace, CR LF and
  // a bell.
  for (char c : echoed) FUZZ_CHECK(!isControl(c) || c == '\b' || c == '\r' || c == '\n' || c == '\a');
  return 0;
}
