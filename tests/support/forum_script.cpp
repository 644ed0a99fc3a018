/*
 * Steps from line start to line start, counting what each first byte must cause.
 */
#include "tests/support/forum_script.h"

#include "tests/support/text_mode.h"

ForumScript forumScriptOf(const char* data, std::size_t size) {
  std::string text = textModeOf(data, size);
  ForumScript script;
  for (std::size_t at = 0; at < text.size();) {
    char command = text[at];
    // No prompt follows the full stop: "l\n\n." gives three prompts, one listing and one batch.
    if (command == '.') return script;
    if (command == '\n' || command == '\0') ++script.batches;
    if (command == 'l' || command == 'L') ++script.listings;
    ++script.prompts;   // the one that follows this command
    std::size_t end = text.find('\n', at);
    // A last line without a line feed has already been counted.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return script;
}

ForumScript forumScriptOf(const std::string& input) { return forumScriptOf(input.data(), input.size()); }
