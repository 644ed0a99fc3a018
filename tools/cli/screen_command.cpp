// natterix screen: the program's own screen for a grammar, made by its
// forum loop and printers from a seed, with the command lines read from
// standard input as the program reads them.
#include <unistd.h>

#include <cstdio>

#include "commands.h"
#include "forum.h"
#include "out_of_memory.h"
#include "random.h"
#include "sjis_to_utf8.h"
#include "the_grammar.h"
#include "text_reader.h"

namespace {

// Flushed at once: the loop flushes before it waits for a line. main
// reports a failed write.
bool toStdout(void*, const char* utf8, std::size_t size) {
  return std::fwrite(utf8, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

// The screen's Shift-JIS stream, converted as the viewer converts it (so a
// character cut by a field shows as the player sees it) and passed on to
// standard output at every flush, before the loop waits for a line.
ssize_t convertedWrite(void* cookie, const char* data, std::size_t size) {
  auto* converter = static_cast<SjisToUtf8*>(cookie);
  if (!converter->feed(data, size, toStdout, nullptr)) return -1;
  return static_cast<ssize_t>(size);
}

int convertedClose(void* cookie) {
  auto* converter = static_cast<SjisToUtf8*>(cookie);
  return converter->finish(toStdout, nullptr) ? 0 : -1;
}

}  // namespace

int runScreen(const Options& options) {
  int status = EXIT_CLEAN;
  std::unique_ptr<LoadedGrammar> loaded = loadGrammarFile(options.files[0], options, status);
  if (!loaded) return status;
  // As the program: the seed is set once the grammar is loaded.
  seedRandom(seedFor(options));
  theGrammar = &loaded->grammar();
  TextReader in(STDIN_FILENO);
  if (!options.utf8) {
    runForum(in, stdout);
  } else {
    SjisToUtf8 converter;
    if (!converter.ready()) {
      std::fprintf(stderr, "natterix: the system's iconv cannot convert CP932 to UTF-8\n");
      theGrammar = nullptr;
      return EXIT_TROUBLE;
    }
    cookie_io_functions_t io{nullptr, convertedWrite, nullptr, convertedClose};
    std::FILE* screen = fopencookie(&converter, "w", io);
    if (screen == nullptr) outOfMemory();   // its one way to fail
    runForum(in, screen);
    std::fclose(screen);
  }
  theGrammar = nullptr;
  return status;
}
