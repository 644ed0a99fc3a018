// The heap as the program expects it: creating an object or a copy never
// yields null (exhaustion ends the run with status 3), while growing an
// array may fail and then leaves the old block valid.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Writes all pending output, then "Abnormal program termination" and a line
// end to standard error, and ends the process with status 3.
[[noreturn]] void abnormalTermination();
// The line abnormalTermination writes, for a tool that loads grammars
// with the program's loader and words the same end in its own way; line
// stays the caller's and must live to the end of the run.
void setAbnormalTerminationMessage(const char* line);

// Tunes the C library's allocator for how the program uses it: many small
// blocks made during the load and all released together at the end. Call
// once, before the first allocation; nothing else depends on it.
void setUpHeap();

// A new block of size bytes, owned by the caller; never null.
void* heapAllocate(std::size_t size);
// Resizes block (which may be null) to size bytes. Returns the new block,
// which the caller then owns in place of the old one, or null, in which
// case the old block is untouched and still the caller's.
void* heapResize(void* block, std::size_t size);
// Releases a block from heapAllocate or heapResize; null does nothing.
void heapRelease(void* block);

// Test seam: the n-th allocation or resize from now on fails (n >= 1);
// 0 turns failure off. The program itself never calls it.
void heapFailAfter(long n);
// Test seam: true while a failure set by heapFailAfter is still to come.
bool heapFailurePending();

// Constructs a T on the heap; the caller owns it and ends it with heapDestroy.
template <typename T, typename... Args>
T* heapCreate(Args&&... args) {
  return new (heapAllocate(sizeof(T))) T(std::forward<Args>(args)...);
}

template <typename T>
void heapDestroy(T* object) {
  if (object == nullptr) return;
  object->~T();
  heapRelease(object);
}
