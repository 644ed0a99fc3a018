// The shipped grammar, loaded once per benchmark process and kept for its
// whole run; the generated ones are loaded with loadGrammar.
#pragma once

class Natterix;

// Seed of every benchmark that draws, so that runs make the same phrases.
constexpr unsigned BENCH_SEED = 12345;

// The shipped Natterix.dat of the build. The fixture owns it.
Natterix& shippedGrammar();
