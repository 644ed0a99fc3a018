#include "platform/heap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/exit_status.h"

namespace {

long failCountdown = 0;   // 0: never fail
const char* terminationLine = "Abnormal program termination\n";

bool injectedFailure() {
  if (failCountdown == 0) return false;
  return --failCountdown == 0;
}

}   // namespace

void setUpHeap() {
  // Without fast bins, releasing the store does not sweep them again and
  // again; with trimming off, it does not hand pages back just before the
  // process ends anyway. These are glibc's settings: the allocator of the
  // web build (Emscripten's dlmalloc) has no fast bins and its malloc.h
  // names neither setting, so there the defaults stay.
#ifdef M_MXFAST
  mallopt(M_MXFAST, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

void heapFailAfter(long n) { failCountdown = n < 0 ? 0 : n; }

bool heapFailurePending() { return failCountdown > 0; }

void setAbnormalTerminationMessage(const char* line) { terminationLine = line; }

void abnormalTermination() {
  std::fflush(nullptr);
  // write(2) needs no memory, which is what just ran out.
  ssize_t ignored = write(STDERR_FILENO, terminationLine, std::strlen(terminationLine));
  (void)ignored;
  _exit(EXIT_NO_MEMORY);
}

void* heapAllocate(std::size_t size) {
  void* block = injectedFailure() ? nullptr : std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) abnormalTermination();
  return block;
}

void* heapResize(void* block, std::size_t size) {
  if (injectedFailure()) return nullptr;
  return std::realloc(block, size == 0 ? 1 : size);
}

void heapRelease(void* block) { std::free(block); }
