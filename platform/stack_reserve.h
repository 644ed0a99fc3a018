// The stack as the program expects it: all it will need is there from the
// start, so that no call later has to grow it, when the load may have left
// no memory to grow it into.
#pragma once

#include <cstddef>

// Makes bytes of stack below the caller's frame present (each page
// touched) and returns true. When the stack limit leaves less room than
// that, touches nothing and returns false: the caller ends the run (the
// program as exhausted memory ends it, status 3). Call once, early in
// main; it needs no heap.
[[nodiscard]] bool reserveStack(std::size_t bytes);
