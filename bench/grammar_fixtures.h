// Grammars loaded once per benchmark process and kept for its whole run.
#pragma once

#include <string>

class Natterix;

// Seed of every benchmark that draws, so that runs make the same phrases.
constexpr unsigned BENCH_SEED = 12345;

// The shipped Natterix.dat of the build. The fixture owns it.
Natterix& shippedGrammar();
// A grammar loaded from the text of a data file; the caller owns it and
// ends it with heapDestroy.
Natterix* grammarFromText(const std::string& text);
