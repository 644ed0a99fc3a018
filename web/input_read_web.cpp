// The web build's readInput (platform/input_read.h), in place of the
// platform library's, which the build leaves out under Emscripten:
// standard input is the page, which hands over what has been typed or
// pasted as a pipe would. The read suspends the whole program (Asyncify)
// until the page has input or the user ends it, so the forum loop above
// stays as it is; every other descriptor is a file of the in-memory file
// system and is read as usual.
#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/input_read.h"

namespace {

// Module.awaitInput(size) is the page's: a promise of at most size bytes
// (a Uint8Array), or of null at the end of the input.
EM_ASYNC_JS(int, awaitPageInput, (char* to, int size), {
  const bytes = await Module['awaitInput'](size);
  if (!bytes) return 0;
  HEAPU8.set(bytes, to);
  return bytes.length;
});

// The page never hands over more than it is asked for at once.
constexpr std::size_t LARGEST_REQUEST = 1 << 30;

// While the program waits, the page needs a little heap of its own:
// Asyncify keeps the suspended calls in a block it allocates at every read
// (and gives back when the read returns), and typed text is converted in
// the module. A load may take all the heap there is, so this much is set
// aside before main and handed back at the first read; the program itself
// allocates nothing after its load.
constexpr std::size_t PAGE_SPARE = 64 * 1024;
void* pageSpare = std::malloc(PAGE_SPARE);

}   // namespace

std::size_t readInput(int fd, char* to, std::size_t size) {
  if (fd == STDIN_FILENO) {
    std::free(pageSpare);
    pageSpare = nullptr;
    int got = awaitPageInput(to, static_cast<int>(size < LARGEST_REQUEST ? size : LARGEST_REQUEST));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  // No signal interrupts a read here: there are none in the browser.
  ssize_t n = read(fd, to, size);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}
