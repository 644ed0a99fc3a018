#include "platform/console.h"

#include <cstdio>
#include <unistd.h>

namespace {
constexpr std::size_t OUTPUT_BLOCK = 512;
}

void setUpConsole() {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (isatty(STDOUT_FILENO))
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  else
    std::setvbuf(stdout, nullptr, _IOFBF, OUTPUT_BLOCK);
}
