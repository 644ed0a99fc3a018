// The block sizes of input and output, beside the grammar's limits
// (grammar/grammar_limits.h), which cannot name them from their floor.
#pragma once

#include <cstddef>

// Text-mode input (the data file, the command lines) is read in blocks of
// this size; main reserves stack for one (app/main.cpp).
inline constexpr std::size_t TEXT_READ_BLOCK_SIZE = 64 * 1024;
// A stream copied as it arrives (the viewer, the tool's screen) moves in
// blocks of up to this size. A read returns what has arrived, so a prompt
// shows at once whatever the size; a pipe's whole buffer keeps the calls
// few when much arrives (a screen piped in from a file).
inline constexpr std::size_t COPY_BLOCK_SIZE = 64 * 1024;
// The program's standard output to a file or a pipe is buffered in blocks
// of this size (platform/console.cpp), as the era's C library did.
inline constexpr std::size_t OUTPUT_BLOCK_SIZE = 512;
