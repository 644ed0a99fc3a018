#include "app/screen.h"

#include "app/the_grammar.h"
#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "grammar/random.h"

namespace {

// ★ and ☆
constexpr const char* INDEX_MARKS[2] = {"\x81\x9A", "\x81\x99"};

// The field widths come as arguments (NAME_FIELD_BYTES, TITLE_FIELD_BYTES):
// "%*.*s" with 8, 8 prints as "%8.8s" does, "%1.*s" with 40 as "%1.40s".
constexpr char INDEX_LINE_FORMAT[] = "%02d%2s %4d %02d/%02d/%02d %02d:%02d %*.*s %3d %1.*s\n";
constexpr char HEADER_TITLED_FORMAT[] = "%02d/%02d/%02d %02d:%02d:%02d %*.*s %.*s\n";
constexpr char HEADER_PLAIN_FORMAT[] = "%02d/%02d/%02d %02d:%02d:%02d %*.*s  \n";
constexpr char CHAT_LINE_FORMAT[] = "\n#%02d %.*s>%s\a\n";
// What the C library of the original platform printed for a null string.
constexpr char NO_PHRASE_LINE[] = "(null)\n";

}   // namespace

void showIndexLine(std::FILE* out) {
  char name[LINE_SIZE];
  char title[LINE_SIZE];
  theGrammar->compose(name);
  theGrammar->compose(title);
  // Drawn from the last numeric field to the first.
  int replies = randomBelow(1000);
  int minute = randomBelow(100);
  int hour = randomBelow(100);
  int day = randomBelow(100);
  int month = randomBelow(100);
  int year = randomBelow(100);
  int size = randomBelow(10000);
  int mark = randomBelow(2);
  int number = randomBelow(100);
  std::fprintf(out, INDEX_LINE_FORMAT, number, INDEX_MARKS[mark], size, year, month, day, hour, minute,
               NAME_FIELD_BYTES, NAME_FIELD_BYTES, name, replies, TITLE_FIELD_BYTES, title);
}

void showMessageHeader(std::FILE* out, const char* name, const char* title, bool titled) {
  int second = randomBelow(100);
  int minute = randomBelow(100);
  int hour = randomBelow(100);
  int day = randomBelow(100);
  int month = randomBelow(100);
  int year = randomBelow(100);
  if (titled)
    std::fprintf(out, HEADER_TITLED_FORMAT, year, month, day, hour, minute, second, NAME_FIELD_BYTES, NAME_FIELD_BYTES,
                 name, TITLE_FIELD_BYTES, title);
  else
    std::fprintf(out, HEADER_PLAIN_FORMAT, year, month, day, hour, minute, second, NAME_FIELD_BYTES, NAME_FIELD_BYTES,
                 name);
}

void showBodySlot(std::FILE* out, char* phrase) {
  if (randomBelow(3) > 0) {
    const char* text = theGrammar->compose(phrase);
    if (text == nullptr) {
      std::fputs(NO_PHRASE_LINE, out);
    } else {
      // The body line "%s\n", written without parsing a format: body lines
      // are most of the lines of a batch.
      std::fputs(text, out);
      std::fputc('\n', out);
    }
    return;
  }
  if (randomBelow(2) > 0) std::fputs(EMPTY_LINE, out);
}

void showChatLine(std::FILE* out) {
  char name[LINE_SIZE];
  char text[LINE_SIZE];
  theGrammar->compose(name);
  theGrammar->compose(text);
  int number = randomBelow(100);
  std::fprintf(out, CHAT_LINE_FORMAT, number, NAME_FIELD_BYTES, name, text);
}
