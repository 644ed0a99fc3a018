// natterix screen: the program's own screen for a grammar, made by its
// forum loop and printers from a seed, with the command lines read from
// standard input as the program reads them.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "app/forum.h"
#include "app/screen.h"
#include "app/the_grammar.h"
#include "cp932/screen_decoder.h"
#include "grammar/random.h"
#include "platform/io_limits.h"
#include "platform/text_reader.h"
#include "tools/cli/commands.h"
#include "tools/cli/out_of_memory.h"

namespace {

constexpr std::size_t PIECE = COPY_BLOCK_SIZE;
// Static, not on the stack: the tool takes little stack, as the program.
char shown[ScreenDecoder::room(PIECE)];

bool toStdout(std::size_t size) { return std::fwrite(shown, 1, size, stdout) == size && std::fflush(stdout) == 0; }

// The screen's Shift-JIS stream, shown as the viewer shows it (so a
// character cut by a field shows as the player sees it) and passed on to
// standard output at every flush, before the loop waits for a line.
// main reports a failed write.
ssize_t shownWrite(void* cookie, const char* data, std::size_t size) {
  auto* decoder = static_cast<ScreenDecoder*>(cookie);
  for (std::size_t at = 0; at < size; at += PIECE)
    if (!toStdout(decoder->feed(data + at, std::min(PIECE, size - at), shown))) return -1;
  return static_cast<ssize_t>(size);
}

int shownClose(void* cookie) { return toStdout(static_cast<ScreenDecoder*>(cookie)->finish(shown)) ? 0 : -1; }

}   // namespace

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
    ScreenDecoder decoder;
    cookie_io_functions_t io{nullptr, shownWrite, nullptr, shownClose};
    std::FILE* screen = fopencookie(&decoder, "w", io);
    if (screen == nullptr) outOfMemory();   // its one way to fail
    runForum(*in, screen);
    std::fclose(screen);
  }
  theGrammar = nullptr;
  return status;
}
