// How a natterix run ends when memory runs out, wherever that happens: one
// line, "natterix: out of memory", and EXIT_NO_MEMORY; never an abort.
#pragma once

#include <cstddef>

// Writes pending output, then the line on standard error without needing
// memory for it, and ends the process.
[[noreturn]] void outOfMemory();

// For a stack limit that leaves less than the needed bytes that main
// reserves: says so ("natterix: out of stack: ..."), and ends the process
// as outOfMemory does, with EXIT_NO_MEMORY.
[[noreturn]] void outOfStack(std::size_t needed);

// Ends the run for the exception being handled, or for std::terminate
// without one (the runtime had no memory to raise it): out of memory for
// std::bad_alloc, std::length_error and none at all; else
// "natterix: internal error: ..." and EXIT_TROUBLE.
[[noreturn]] void endOnException();

// Call once, first thing: the loader's own end on exhausted memory ends
// the run as outOfMemory does, and std::terminate (an exception thrown
// where none may pass) as endOnException does.
void endOnExhaustedMemory();
