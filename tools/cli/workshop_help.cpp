// --help of the commands that carry grammars between the tool, the page
// and other generators: link, unlink and import, with the bounds taken
// from where they are defined.
#include <string>

#include "grammar/grammar_limits.h"
#include "tools/cli/commands.h"
#include "tools/link/link_fragment.h"

// clang-format off
std::string workshopHelp() {
  // Adjacent literals join at compile time into one; each + then has a std::string from
  // std::to_string on one side or the other, since two bare literals cannot be added. A number put
  // in here therefore needs a + on both sides, and the literal after it must begin with its own
  // space or punctuation. Command names start at the margin and their text at the tenth column, so
  // a new line opens with nine spaces and ends with its own line end. The cut is told as LINE_SIZE
  // - 1 because a phrase's terminator takes the last byte of its buffer, as LONGEST_PHRASE in the
  // stats command counts it.
  return "link     Prints a link to the web page at URL that carries FILE itself,\n"
         "         byte for byte, and the seed S if given: URL#g=DATA&seed=S, DATA\n"
         "         the file's raw deflate in base64url. The page plays that grammar\n"
         "         at that seed; the fragment never reaches a server. A link past\n"
         "         " + std::to_string(LONGEST_LINK) + " characters is refused: send the one-file page\n"
         "         (velmoran-page.html) with the grammar built in instead.\n"
         "unlink   Writes the file that LINK carries to OUT (default: standard\n"
         "         output), as build writes. A link that does not decode or\n"
         "         inflate (cut, altered, or more than " + std::to_string(LARGEST_LINKED_GRAMMAR) + " bytes\n"
         "         once inflated, the most the page takes) is refused in one line,\n"
         "         status 2, and OUT is left as it was.\n"
         "import   Writes a Natterix source in UTF-8 for FILE, a grammar of another\n"
         "         generator, to OUT (default: standard output): --from tracery, a\n"
         "         Tracery grammar (JSON: origin becomes the start symbol, #name#\n"
         "         an expansion, a rule's strings its alternatives), or --from\n"
         "         lists, plain lists (a name at the left margin, its items\n"
         "         indented below; [name] a phrase of another list, {a|b} a choice\n"
         "         of its own, // a comment); without --from, Tracery when FILE\n"
         "         begins with '{'. Whatever the format cannot say (modifiers,\n"
         "         actions, weights, names past " + std::to_string(NAME_LEN) + " bytes, the " + std::to_string(LINE_SIZE - 1) + "-byte cut,\n"
         "         characters Shift-JIS cannot hold) is a finding below, told as\n"
         "         check tells one and listed in the source's opening comment. A\n"
         "         file it cannot read as its format (import-input) writes nothing,\n"
         "         status 1.\n";
}
// clang-format on
