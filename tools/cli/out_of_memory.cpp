#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "commands.h"

void outOfMemory() {
  std::fflush(stdout);
  static const char message[] = "natterix: out of memory\n";
  // write(2) needs no memory, which is what just ran out.
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(EXIT_NO_MEMORY);
}
