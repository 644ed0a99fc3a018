// What a standard input must make the forum loop do, worked out from its
// bytes alone: text mode drops carriage returns and ends at the first
// Ctrl-Z; a line of any length is one command, decided by its first byte.
// Shared by the pathological tests and the forum fuzz target.
#pragma once

#include <cstddef>
#include <string>

struct ForumScript {
  std::size_t prompts = 1;    // input prompts shown
  std::size_t batches = 0;    // empty lines read (a NUL first byte reads as empty)
  std::size_t listings = 0;   // lines beginning with "l" or "L"
};

inline ForumScript forumScriptOf(const char* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && data[i] != '\x1A'; ++i)
    if (data[i] != '\r') text += data[i];
  ForumScript script;
  for (std::size_t at = 0; at < text.size();) {
    char command = text[at];
    if (command == '.') return script;
    if (command == '\n' || command == '\0') ++script.batches;
    if (command == 'l' || command == 'L') ++script.listings;
    ++script.prompts;   // the one that follows this command
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return script;
}

inline ForumScript forumScriptOf(const std::string& input) { return forumScriptOf(input.data(), input.size()); }
