// What a standard input must make the forum loop do, worked out from its
// bytes alone: through text mode, a line of any length is one command,
// decided by its first byte. Shared by the pathological tests and the
// forum fuzz target.
#pragma once

#include <cstddef>
#include <string>

struct ForumScript {
  std::size_t prompts = 1;    // input prompts shown
  std::size_t batches = 0;    // empty lines read (a NUL first byte reads as empty)
  std::size_t listings = 0;   // lines beginning with "l" or "L"
};

// The script of size bytes of data as standard input; data stays the
// caller's.
ForumScript forumScriptOf(const char* data, std::size_t size);
ForumScript forumScriptOf(const std::string& input);
