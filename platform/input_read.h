// The one place where the program's input is read from a descriptor, so
// that a build for another host can supply its own (the web page's,
// web/input_read_web.cpp, waits until the page has input for it).
#pragma once

#include <cstddef>

// Reads at most size bytes from the open descriptor fd into to, waiting
// until some are there. Returns how many were read; 0 at the end of the
// input or on a read error.
std::size_t readInput(int fd, char* to, std::size_t size);
