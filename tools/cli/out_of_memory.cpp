#include "tools/cli/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/heap.h"
#include "tools/cli/commands.h"

namespace {

constexpr char OUT_OF_MEMORY[] = "natterix: out of memory\n";

void writeError(const char* line, std::size_t size) {
  // write(2) needs no memory, which may be what just ran out.
  ssize_t ignored = write(STDERR_FILENO, line, size);
  (void)ignored;
}

}   // namespace

void outOfMemory() {
  std::fflush(stdout);
  writeError(OUT_OF_MEMORY, sizeof OUT_OF_MEMORY - 1);
  _exit(EXIT_NO_MEMORY);
}

void outOfStack(std::size_t needed) {
  // Formatted on the stack that there is: a few hundred bytes.
  char line[160];
  int size = std::snprintf(line, sizeof line,
                           "natterix: out of stack: the stack limit leaves less than the %zu KB it needs "
                           "(ulimit -s)\n",
                           needed / 1024);
  writeError(line, static_cast<std::size_t>(size));
  _exit(EXIT_NO_MEMORY);
}

void endOnException() {
  std::exception_ptr current = std::current_exception();
  // Our own code never rethrows outside a handler: with no exception at
  // hand, there was no memory to raise one.
  if (!current) outOfMemory();
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  } catch (const std::length_error&) {
    outOfMemory();
  } catch (const std::exception& e) {
    static const char prefix[] = "natterix: internal error: ";
    writeError(prefix, sizeof prefix - 1);
    writeError(e.what(), std::strlen(e.what()));
    writeError("\n", 1);
  } catch (...) {
    static const char message[] = "natterix: internal error\n";
    writeError(message, sizeof message - 1);
  }
  std::fflush(stdout);
  _exit(EXIT_TROUBLE);
}

void endOnExhaustedMemory() {
  std::set_terminate(endOnException);
  // The program's own message is kept for the program.
  setAbnormalTerminationMessage(OUT_OF_MEMORY);
}
