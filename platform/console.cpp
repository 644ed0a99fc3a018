/*
 * Sets signal handling and stdio buffering, which must precede any output because setvbuf needs an
 * unused stream.
 */
#include "platform/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/io_limits.h"
#include "platform/watched_output.h"

void setUpConsole() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (isatty(STDOUT_FILENO)) watchStandardOutput(_IONBF, 0);
  else watchStandardOutput(_IOFBF, OUTPUT_BLOCK_SIZE);
}
