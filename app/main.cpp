// Velmoran: the reading screen of an MS-DOS era forum, all made up.
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/forum.h"
#include "app/screen.h"
#include "app/the_grammar.h"
#include "grammar/natterix.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/heap.h"
#include "platform/stack_reserve.h"
#include "platform/text_reader.h"
#include "platform/watched_output.h"

namespace {

constexpr char DATA_FILE[] = "Natterix.dat";
constexpr char LOAD_ERROR[] = "Error : Incorrect Natterix Data file.";
constexpr char WRITE_ERROR[] = "velmoran: write error: ";
// The most stack the run takes below main: the load, whose reader holds its
// read block on the stack, with room for the frames around it; generation
// nested to its bound takes far less (a few words a level).
constexpr std::size_t STACK_NEEDED = sizeof(TextReader) + 16 * 1024;

}   // namespace

__attribute__((format(printf, 1, 2))) int errPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(stderr, format, args);
  va_end(args);
  return written;
}

int main() {
  std::signal(SIGINT, SIG_IGN);
  if (!reserveStack(STACK_NEEDED)) abnormalTermination();
  setUpHeap();
  setUpConsole();
  errPrintf("%s", BANNER);
  theGrammar = heapCreate<Natterix>(DATA_FILE);
  if (theGrammar->error) {
    errPrintf("\n");
    errPrintf("%s", LOAD_ERROR);
    return EXIT_FINDINGS;
  }
  runForum();
  heapDestroy(theGrammar);
  theGrammar = nullptr;
  // A screen that never reached its reader (a full disk, a closed
  // descriptor, a file-size limit) is no success. A reader that went away
  // (a closed pipe) ends the run by SIGPIPE before this, as usual.
  if (int error = closeWatchedOutput()) {
    errPrintf("%s%s\n", WRITE_ERROR, std::strerror(error));
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
