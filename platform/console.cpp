#include "platform/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/watched_output.h"

namespace {
constexpr std::size_t OUTPUT_BLOCK = 512;
}

void setUpConsole() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (isatty(STDOUT_FILENO)) watchStandardOutput(_IONBF, 0);
  else watchStandardOutput(_IOFBF, OUTPUT_BLOCK);
}
