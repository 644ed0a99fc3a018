#include "platform/stack_reserve.h"

#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t CHUNK = 4096;

// Touches a chunk of its own frame and goes on below it until a chunk
// reaches down to lowest: the stack grows a chunk at a time, never skipping
// a page. The chunk is read after the call, so the call cannot reuse the
// frame.
[[gnu::noinline]] char touch(std::uintptr_t lowest) {
  volatile char chunk[CHUNK];
  chunk[CHUNK - 1] = 0;
  chunk[0] = 0;
  char below = reinterpret_cast<std::uintptr_t>(&chunk[0]) > lowest ? touch(lowest) : 0;
  return static_cast<char>(chunk[0] + below);
}

// The end of the stack: Linux puts the program's file name at its very
// top, followed by one null pointer.
std::uintptr_t stackEnd() {
  const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (name == nullptr) return 0;
  return reinterpret_cast<std::uintptr_t>(name) + std::strlen(name) + 1 + sizeof(void*);
}

}   // namespace

bool reserveStack(std::size_t bytes) {
  char here;
  std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(&here) - bytes;
  rlimit limit{};
  std::uintptr_t end = stackEnd();
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && end != 0) {
    // The last chunk touched lies less than a frame of touch below lowest,
    // in a page that the stack then reaches; the kernel refuses to grow it
    // past the limit.
    std::uintptr_t deepest = lowest - 3 * CHUNK;
    if (end - deepest > limit.rlim_cur) return false;
  }
  touch(lowest);
  return true;
}
