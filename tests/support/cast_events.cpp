/*
 * Parses a recording line by line: the header against fixed patterns, then each event as a time, a
 * kind and a text. readCast moves one index along an event line, and readString advances it past
 * each string. The first line that does not fit ends the parse with valid still false and the line
 * in error, while the events before it stay in the result. castText and withCrLf work on text
 * already read.
 */
#include "tests/support/cast_events.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

// A JSON string at text[at] (its opening quote) into out; at moves past
// its closing quote. Only code points below U+0080 are escaped by the
// writer, but any BMP escape is read.
bool readString(const std::string& text, std::size_t& at, std::string& out) {
  // out is appended to, not cleared, and on failure both at and out may be left partway.
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    // JSON allows no raw control characters. Without the cast, bytes from 0x80 up would be
    // negative where char is signed and be refused here.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= text.size()) return false;
    switch (text[at]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        if (at + 4 >= text.size()) return false;
        unsigned long code = std::strtoul(text.substr(at + 1, 4).c_str(), nullptr, 16);
        // This stops on the last digit; the loop's own ++at then moves to the next character.
        at += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          // U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          // U+3042 becomes 0xE3 0x81 0x82, from the parts 3, 1 and 2.
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        break;
      }
      default:
        return false;
    }
  }
  // The line ended before a closing quote.
  return false;
}

}   // namespace

Cast readCast(const std::string& text) {
  Cast cast;
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line)) {
    cast.error = "no header";
    return cast;
  }
  cast.header = line;
  std::smatch size;
  // This fixes the order and spacing of the fields from the line's start, and the final class
  // makes sure that the height's digits end there.
  if (!std::regex_search(line, std::regex(R"(^\{"version": 2, "width": (\d+), "height": (\d+)[,}])"))) {
    cast.error = "header: " + line;
    return cast;
  }
  // The check above kept no captures. Its pattern contains this one, so this search finds a match
  // and size can be read.
  std::regex_search(line, size, std::regex(R"("width": (\d+), "height": (\d+))"));
  cast.width = std::stoi(size[1]);
  cast.height = std::stoi(size[2]);
  const std::regex start(R"(^\[(\d+\.\d{6}), )");
  while (std::getline(lines, line)) {
    std::smatch time;
    CastEvent event;
    if (!std::regex_search(line, time, start)) {
      cast.error = "event: " + line;
      return cast;
    }
    event.time = time[1];
    event.seconds = std::strtod(event.time.c_str(), nullptr);
    // For [0.012345, "o", "hi"] the match is 11 characters long, so at lands on the quote that
    // opens the kind.
    std::size_t at = static_cast<std::size_t>(time.length(0));
    if (!readString(line, at, event.kind) || line.compare(at, 2, ", ") != 0) {
      cast.error = "event kind: " + line;
      return cast;
    }
    at += 2;
    if (!readString(line, at, event.text) || line.substr(at) != "]") {
      cast.error = "event text: " + line;
      return cast;
    }
    cast.events.push_back(event);
  }
  // A header with no events after it is valid too.
  cast.valid = true;
  return cast;
}

std::string castText(const Cast& cast) {
  std::string text;
  for (const CastEvent& event : cast.events) text += event.text;
  return text;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A carriage return already present is not noticed: CR LF becomes CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
