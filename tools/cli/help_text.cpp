// The usage line and --help, which explains every finding.
#include <string>

#include "commands.h"
#include "finding.h"

namespace {

constexpr std::size_t HELP_WIDTH = 76;
constexpr char HELP_INDENT[] = "      ";

constexpr char USAGE[] =
    "usage: natterix check [--strict] [--utf8] FILE...\n"
    "       natterix stats FILE [-n N] [--seed S] [--utf8]\n"
    "       natterix sample FILE [-n N] [--seed S] [--utf8]\n"
    "       natterix --help\n";

constexpr char COMMANDS[] =
    "Checks and samples grammar files for Velmoran (Natterix.dat), loading\n"
    "them with the program's own loader and generating with its own generator.\n"
    "\n"
    "check    Reports every finding, one a line, as FILE:LINE: error: ... or\n"
    "         FILE:LINE: warning: ..., with the kind of finding in brackets.\n"
    "         A clean file prints nothing. Exit status: 0 without errors\n"
    "         (--strict: without any finding), 1 otherwise, 2 when a file\n"
    "         cannot be read.\n"
    "stats    The number of rules and alternatives, the longest phrase the\n"
    "         rules allow (or \"unbounded\"), and from a sample of N phrases\n"
    "         (default 10000) their mean and longest length in bytes, the share\n"
    "         of distinct phrases, the share longer than the 8-byte name field\n"
    "         and the 40-byte title field, and the share that fills the whole\n"
    "         511-byte buffer, where longer phrases are cut.\n"
    "sample   N phrases (default 10), one a line, exactly as the program makes\n"
    "         them after seeding its random source with S. Without --seed the\n"
    "         seed is the low 16 bits of the clock, as in the program, and is\n"
    "         told on standard error.\n"
    "\n"
    "--utf8   Writes grammar text (phrases, quoted text in findings) converted\n"
    "         from Shift-JIS to UTF-8 instead of as Shift-JIS bytes.\n"
    "\n"
    "Findings:\n";

void printWrapped(std::FILE* out, const std::string& text) {
  std::string line = HELP_INDENT;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(begin, end - begin);
    if (line.size() > sizeof HELP_INDENT - 1 && line.size() + 1 + word.size() > HELP_WIDTH) {
      std::fprintf(out, "%s\n", line.c_str());
      line = HELP_INDENT;
    }
    if (line.size() > sizeof HELP_INDENT - 1) line += ' ';
    line += word;
    begin = end + 1;
  }
  std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

void printUsage(std::FILE* out) { std::fputs(USAGE, out); }

void printHelp(std::FILE* out) {
  printUsage(out);
  std::fputs("\n", out);
  std::fputs(COMMANDS, out);
  for (const KindInfo& info : allKinds()) {
    std::fprintf(out, "  %s (%s)\n", info.name, info.severity == Severity::Error ? "error" : "warning");
    printWrapped(out, info.help);
  }
}
