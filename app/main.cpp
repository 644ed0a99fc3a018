// Velmoran: the reading screen of an MS-DOS era forum, all made up.
#include <csignal>
#include <cstdarg>
#include <cstdio>

#include "console.h"
#include "forum.h"
#include "heap.h"
#include "natterix.h"
#include "the_grammar.h"

namespace {

// "Velmoran Version 最初" and the notice.
constexpr char BANNER[] = "Velmoran Version \x8D\xC5\x8F\x89  Copyright (C) 2026 Velmoran Project";
constexpr char DATA_FILE[] = "Natterix.dat";
constexpr char LOAD_ERROR[] = "Error : Incorrect Natterix Data file.";

}  // namespace

__attribute__((format(printf, 1, 2))) int errPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(stderr, format, args);
  va_end(args);
  return written;
}

int main() {
  std::signal(SIGINT, SIG_IGN);
  setUpHeap();
  setUpConsole();
  errPrintf("%s\n", BANNER);
  theGrammar = heapCreate<Natterix>(DATA_FILE);
  if (theGrammar->error) {
    errPrintf("\n");
    errPrintf("%s", LOAD_ERROR);
    return 1;
  }
  runForum();
  heapDestroy(theGrammar);
  theGrammar = nullptr;
  return 0;
}
