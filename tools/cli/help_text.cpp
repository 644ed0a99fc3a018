// The usage line and --help, which explains every finding.
#include <string>

#include "app/screen.h"
#include "grammar/grammar_limits.h"
#include "grammar/random.h"
#include "tools/analysis/derivation.h"
#include "tools/checks/finding.h"
#include "tools/cli/commands.h"

namespace {

// The longest line printWrapped makes, indent included, counted in bytes; only a single word too
// long for it goes past.
constexpr std::size_t HELP_WIDTH = 76;
// Six spaces, which put a finding's explanation four columns deeper than its name in printHelp. As
// an array and not a pointer, it lets sizeof give the length: 7 with the closing null, so 6 for
// the spaces alone.
constexpr char HELP_INDENT[] = "      ";

// Serves both a wrong command line, on standard error, and the top of --help, so it has to make
// sense alone. The options are spelled out by hand here and again in parseOptions; a change to one
// needs the same change in the other. It ends in a newline because fputs adds none.
constexpr char USAGE[] =
    "usage: natterix check [--strict | --only WHAT... | --loads] FILE...\n"
    "       natterix stats FILE [-n N] [--seed S]\n"
    "       natterix sample FILE [-n N] [--seed S] [--trace]\n"
    "       natterix screen FILE [--seed S] [--banner]  (lines on standard input)\n"
    "       natterix build FILE [-o OUT]\n"
    "       natterix init FILE\n"
    "       natterix link FILE --base URL [--seed S]\n"
    "       natterix unlink LINK [-o OUT]\n"
    "       natterix import FILE [-o OUT] [--from tracery|lists]\n"
    "       natterix --help | --version\n"
    "every command also takes --encoding sjis|utf8, --utf8 or --sjis and\n"
    "--plain-advice (the findings name no option, for a program that runs\n"
    "natterix for its user, as velmoran does);\n"
    "after -- every argument is a FILE (for a name that begins with '-')\n";

// The help is cut into pieces because the part on stats and sample takes figures from constants,
// while the rest is fixed text. printHelp joins them again in order, so each piece ends with a
// newline and the next carries on the same list of commands.
constexpr char COMMANDS[] =
    "Checks, samples and builds grammar files for Velmoran, loading them with\n"
    "the program's own loader and generating with its own generator.\n"
    "\n"
    "FILE is a UTF-8 source (as natterix init writes one) or the Shift-JIS data\n"
    "file (Natterix.dat). A file that is valid UTF-8 throughout and holds a byte\n"
    "outside ASCII is read as UTF-8 and converted to Shift-JIS in memory; any\n"
    "other file is read as Shift-JIS, unless it is valid in neither and reads\n"
    "as UTF-8 to a later line than as Shift-JIS (a byte-order mark at the start\n"
    "of a UTF-8 file is dropped). Either way findings name FILE and its own\n"
    "lines. --encoding sjis|utf8 forces one.\n"
    "\n"
    "check    Reports every finding, one a line, as FILE:LINE: error: ... or\n"
    "         FILE:LINE: warning: ..., with the kind of finding in brackets;\n"
    "         FILE:LINE:COL: for the problems of a UTF-8 source. A clean file\n"
    "         prints nothing. --strict fails on a warning too. --only WHAT\n"
    "         reports only the findings of WHAT (error, warning or the name of\n"
    "         a kind below; given again, of each) and fails on any of them.\n"
    "         --loads reports nothing and succeeds only when the program loads\n"
    "         FILE, so that a script can ask.\n";

// The help as it prints, a line of it a line here.
// clang-format off
// stats and sample, with the figures taken from where they are defined.
std::string statsAndSample() {
  // One less than LINE_SIZE, the longest phrase the help promises; it is made once because the
  // text quotes it twice.
  const std::string LONGEST = std::to_string(LINE_SIZE - 1);
  // The top of the range in which every seed has phrases of its own; main compares a given seed
  // with the same constant before it tells which seed is played.
  const std::string LARGEST_SEED = std::to_string(LARGEST_DISTINCT_SEED);
  // Neighbouring literals are joined by the compiler before any + is applied, so a figure needs a
  // + on both sides. The line breaks are set by hand and nothing wraps this text, so a figure that
  // gains digits makes its line longer. For --seed, the help subtracts LARGEST_DISTINCT_SEED + 1
  // where main masks with LARGEST_DISTINCT_SEED; the two agree because only the top bit of 32 is
  // dropped: 2147483653 plays seed 5 either way. The 1ull makes that sum in 64 bits, where it
  // cannot overflow.
  return "stats    The number of rules and alternatives, and the longest phrase the\n"
         "         rules allow: at most " + LONGEST + " bytes, where the generator cuts longer\n"
         "         ones, or less where its bound of " + std::to_string(MAX_EXPANSIONS) + " expansions may cut it. Then,\n"
         "         from a sample of N phrases (default " + std::to_string(STATS_PHRASES) + "), their mean and longest\n"
         "         length in bytes, and as counts with their share of the sample\n"
         "         (\"K of N (P%)\"): the distinct phrases; those longer than the " + std::to_string(NAME_FIELD_BYTES) + "-byte\n"
         "         name field and the " + std::to_string(TITLE_FIELD_BYTES) + "-byte title field, each with those that the\n"
         "         field's cut splits inside a character; and those cut at " + LONGEST + " bytes.\n"
         "         The seed is told on standard error when it comes from the clock.\n"
         "sample   N phrases (default " + std::to_string(SAMPLE_PHRASES) + "), one a line, exactly as the program makes\n"
         "         them after seeding its random source with S. Without --seed the\n"
         "         seed is the low 16 bits of the clock, as in the program, and is\n"
         "         told on standard error. With --trace each phrase is followed by\n"
         "         the steps that made it, indented as the expansion nested: the\n"
         "         rule, the line of the alternative picked and that alternative;\n"
         "         at most " + std::to_string(DERIVATION_STEPS) + " steps a phrase (then \"... and K more steps\"),\n"
         "         indented to " + std::to_string(DERIVATION_INDENT_LEVELS) + " levels (deeper ones say \"[level N]\"), each\n"
         "         name and alternative cut after " + std::to_string(DERIVATION_QUOTE_BYTES) + " bytes (ending in \"...\").\n"
         "--seed S From 0 to " + LARGEST_SEED + ", each seed its own phrases. A larger S,\n"
         "         up to " + std::to_string(MAX_SEED) + ", plays seed S - " + std::to_string(LARGEST_DISTINCT_SEED + 1ull) + " (the generator\n"
         "         never uses the top bit), as standard error then tells.\n";
}
// clang-format on

constexpr char COMMANDS_AFTER_SAMPLE[] =
    "screen   The program's own screen for FILE, made by its forum loop from\n"
    "         the seed S (or the clock's, as for sample), reading the command\n"
    "         lines from standard input as the program does, e.g.\n"
    "         printf '\\n\\nl\\n.\\n' | natterix screen my.txt --seed 5\n"
    "         With --sjis its output is byte for byte the program's. With\n"
    "         --banner it first writes the program's banner on standard error,\n"
    "         as the program does when it starts. Ctrl-C is ignored, as there.\n"
    "build    Writes the Shift-JIS data file for FILE to OUT (default: standard\n"
    "         output, unless that is a terminal, which would show mojibake): a\n"
    "         UTF-8 source converted, a Shift-JIS file as it is. Each character\n"
    "         that Shift-JIS cannot hold is an error FILE:LINE:COL\n"
    "         [unencodable]; bytes that are not UTF-8 are one error\n"
    "         [invalid-utf8]. On any error OUT is left as it was. OUT is written\n"
    "         as what it is: a file replaced whole (keeping its mode; through a\n"
    "         link, the file it points to), a device or a named pipe written\n"
    "         through; - or /dev/stdout is standard output.\n"
    "init     Writes a small starter grammar in UTF-8 to FILE (- for standard\n"
    "         output), each marker explained in Japanese and English; never\n"
    "         overwrites a file. natterix check --strict passes it; edit it\n"
    "         from there.\n";

// The status digits are plain text, not taken from the EXIT_ constants, so a changed status has to
// be changed here as well. Their order matters too: check returns the largest status among its
// files.
constexpr char OPTIONS_AND_STATUS[] =
    "\n"
    "--utf8   Writes grammar text (phrases, the screen, quoted text in\n"
    "--sjis   findings) in UTF-8, or as the Shift-JIS bytes. Without either,\n"
    "         UTF-8 when the locale's character set is UTF-8, else Shift-JIS.\n"
    "\n"
    "Exit status:\n"
    "  0  done; check: no errors (--strict: no finding at all; --only: none\n"
    "     of those; --loads: the program loads it)\n"
    "  1  check: errors (--strict: any finding; --only: one of those; --loads:\n"
    "     the program does not load it); a grammar that fails to load;\n"
    "     import: a file it cannot read as its format;\n"
    "     a UTF-8 source with characters Shift-JIS cannot hold, or bytes that\n"
    "     are not UTF-8\n"
    "  2  a file that cannot be read (missing, or not a regular file: a pipe,\n"
    "     a device); a wrong command line; a write error (natterix: write\n"
    "     error: ...); a link too long to make, or one that does not open;\n"
    "     an internal error, a fault to report\n"
    "  3  out of memory (natterix: out of memory), or a stack limit that leaves\n"
    "     too little stack (natterix: out of stack: ...)\n";

// Fills each line with as many words as fit and breaks only at spaces. A line is printed when the
// next word would not fit, so the last one is still waiting when the loop ends. A newline inside
// text is not treated as a break; it would count as one byte of a word.
void printWrapped(std::FILE* out, const std::string& text) {
  std::string line = HELP_INDENT;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    // The last word has no space after it and runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(begin, end - begin);
    // The first test asks whether the line holds anything beyond its indent. Without it, a word
    // too long for any line would first print an empty line; as it is, the word stands alone and
    // runs over. The 1 is the space before the word: a line of 70 bytes takes a word of 5 (70 + 1
    // + 5 = 76), but a word of 6 makes 77 and starts a new line.
    if (line.size() > sizeof HELP_INDENT - 1 && line.size() + 1 + word.size() > HELP_WIDTH) {
      std::fprintf(out, "%s\n", line.c_str());
      line = HELP_INDENT;
    }
    // A space goes only between words, never after the indent, which keeps the left edge straight.
    if (line.size() > sizeof HELP_INDENT - 1) line += ' ';
    line += word;
    // Steps over the space. After the last word this is one past text.size(), which ends the loop.
    begin = end + 1;
  }
  // Prints the line still being filled; for an empty text that is the indent alone.
  std::fprintf(out, "%s\n", line.c_str());
}

}   // namespace

void printUsage(std::FILE* out) { std::fputs(USAGE, out); }

// Fixed text goes out through fputs and not as a format, since it holds percent signs, as in the
// "(P%)" of stats. The order of the calls is the order of the page: the pieces on commands have to
// follow one another, and the kinds of finding come last.
void printHelp(std::FILE* out) {
  printUsage(out);
  std::fputs("\n", out);
  std::fputs(COMMANDS, out);
  // The temporary string lives until the end of the whole statement, so its c_str() stays valid
  // for fputs.
  std::fputs(statsAndSample().c_str(), out);
  std::fputs(COMMANDS_AFTER_SAMPLE, out);
  std::fputs(workshopHelp().c_str(), out);
  std::fputs(OPTIONS_AND_STATUS, out);
  enum Group { OF_SOURCE, OF_GRAMMAR, OF_IMPORT };
  // Goes through the full list of kinds once for each heading, so kinds keep their order from
  // allKinds() within a group and need not be sorted by group there.
  for (Group group : {OF_SOURCE, OF_GRAMMAR, OF_IMPORT}) {
    std::fputs(group == OF_SOURCE    ? "\nProblems of a UTF-8 source:\n"
               : group == OF_GRAMMAR ? "\nFindings:\n"
                                     : "\nFindings of natterix import, about the file it converts:\n",
               out);
    for (const KindInfo& info : allKinds()) {
      // Gives each kind exactly one group, so none is printed twice or lost. ofImport is tested
      // first: a kind with both flags set would be listed under import only. A kind with neither
      // flag belongs to the grammar.
      if ((info.ofImport ? OF_IMPORT : info.ofSource ? OF_SOURCE : OF_GRAMMAR) != group) continue;
      // The name printed here is the word that --only accepts for this kind, and the severity in
      // brackets is the word that selects all kinds like it; kindsNamed compares with the same
      // two.
      std::fprintf(out, "  %s (%s)\n", info.name, info.severity == Severity::Error ? "error" : "warning");
      printWrapped(out, info.help);
    }
  }
}
