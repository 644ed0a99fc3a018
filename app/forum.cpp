#include "app/forum.h"

#include <unistd.h>

#include "app/screen.h"
#include "app/the_grammar.h"
#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/text_reader.h"

namespace {

constexpr int LIST_LENGTH = 10;
constexpr int MAX_BATCH = 10;
constexpr int BODY_SLOTS = 10;
constexpr int CHAT_CHANCE = 20;   // one batch in this many is interrupted

// Reads one command line into line, without its line feed; a longer line
// keeps its first LINE_SIZE - 1 bytes and drops the rest. False at the end
// of the input.
bool readCommand(TextReader& in, char* line) {
  std::size_t length = in.readPiece(line, LINE_SIZE);
  if (length == 0) return false;
  if (line[length - 1] == '\n') line[length - 1] = '\0';
  else in.skipLine();
  return true;
}

void showMessage(std::FILE* out, char* name, char* title, bool first) {
  theGrammar->compose(name);
  theGrammar->compose(title);
  std::fputs(SEPARATOR_LINE, out);
  showMessageHeader(out, name, title, first);
  std::fputs(EMPTY_LINE, out);
  for (int slot = 0; slot < BODY_SLOTS; ++slot) showBodySlot(out, name);
}

// With k messages shown, the next follows with chance (10 - k) / 10.
void showBatch(std::FILE* out, char* name, char* title) {
  for (int shown = 0; shown < randomBelow(MAX_BATCH) + 1; ++shown) showMessage(out, name, title, shown == 0);
  if (randomBelow(CHAT_CHANCE) == 0) showChatLine(out);
}

char commandOf(const char* line) {
  char c = line[0];
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

}   // namespace

void runForum(TextReader& in, std::FILE* out) {
  char line[LINE_SIZE];   // command lines, names and body phrases
  char title[LINE_SIZE];
  for (;;) {
    std::fputs(EMPTY_LINE, out);
    std::fputs(PROMPT_LINE, out);
    showIndexLine(out);
    for (;;) {
      std::fputs(INPUT_PROMPT, out);
      std::fflush(out);
      // The end of the input ends the forum as "." does.
      if (!readCommand(in, line)) return;
      char command = commandOf(line);
      if (command == '.') return;
      if (command == '\0') break;
      if (command == 'l')
        for (int i = 0; i < LIST_LENGTH; ++i) showIndexLine(out);
    }
    showBatch(out, line, title);
  }
}

void runForum() {
  TextReader in(STDIN_FILENO);
  runForum(in, stdout);
}
