// An asciicast v2 recording read back, independently of the code that
// writes it: its header's fields and its events, each JSON string
// unescaped, for the tests to compare with what the screen showed.
#pragma once

#include <string>
#include <vector>

struct CastEvent {
  std::string time;   // as written: seconds with their decimals
  double seconds = 0;
  std::string kind;   // "o"
  std::string text;   // unescaped
};

struct Cast {
  bool valid = false;   // every line read as asciicast v2
  std::string header;   // the first line, as written
  int width = 0;
  int height = 0;
  std::vector<CastEvent> events;
  std::string error;   // what did not read, when not valid
};

Cast readCast(const std::string& text);
// Every event's text, in order.
std::string castText(const Cast& cast);
// text with each line feed as a terminal receives it, CR LF.
std::string withCrLf(const std::string& text);
