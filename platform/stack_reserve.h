// The stack as the program expects it: all it will need is there from the
// start, so that no call later has to grow it, when the load may have left
// no memory to grow it into.
#pragma once

#include <cstddef>

// Makes bytes of stack below the caller's frame present (each page
// touched). When the stack limit leaves less room than that, ends the run
// as exhausted memory does (abnormalTermination, status 3) instead.
// Call once, early in main; it needs no heap.
void reserveStack(std::size_t bytes);
