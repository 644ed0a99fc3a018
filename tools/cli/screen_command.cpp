// natterix screen: the program's own screen for a grammar, made by its
// forum loop and printers from a seed, with the command lines read from
// standard input as the program reads them.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/forum.h"
#include "app/screen.h"
#include "app/the_grammar.h"
#include "cp932/screen_decoder.h"
#include "grammar/random.h"
#include "platform/text_reader.h"
#include "tools/cli/commands.h"
#include "tools/cli/out_of_memory.h"
#include "tools/cli/shown_output.h"

int runScreen(const Options& options) {
  // As the program: Ctrl-C at the prompt changes nothing.
  std::signal(SIGINT, SIG_IGN);
  // Before the load, as the program writes it.
  if (options.banner) std::fputs(options.utf8 ? screenUtf8(BANNER).c_str() : BANNER, stderr);
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  // As the program: the seed is set once the grammar is loaded.
  seedRandom(seedFor(options));
  theGrammar = &loaded->grammar();
  // On the heap: its block would take most of a small stack.
  auto in = std::make_unique<TextReader>(STDIN_FILENO);
  if (!options.utf8) {
    runForum(*in, stdout);
  } else {
    // Passed on at every flush, before the loop waits for a line.
    std::FILE* screen = openShownOutput();
    if (screen == nullptr) outOfMemory();   // its one way to fail
    runForum(*in, screen);
    std::fclose(screen);
  }
  theGrammar = nullptr;
  return status;
}
