// Phrases of a grammar for a stream, made a block at a time, as natterix
// sample writes them without --trace.
#pragma once

#include <cstdio>

class Natterix;

// Writes count phrases of grammar to out, each composed straight into a
// block and followed by a line end, and the block passed on whole when the
// next phrase might not fit: no copy of a phrase and no call of the stream
// for each. Stops early when out refuses a write (out remembers it). The
// block is this file's own: one writer at a time.
void writePhrases(Natterix& grammar, long count, std::FILE* out);
