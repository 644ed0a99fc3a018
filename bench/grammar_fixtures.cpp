/*
 * Loads the shipped grammar at the first call, keeps it for later ones, and exits if loading
 * fails.
 */
#include "bench/grammar_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "grammar/natterix.h"
#include "platform/heap.h"

Natterix& shippedGrammar() {
  static Natterix* grammar = heapCreate<Natterix>(SHIPPED_GRAMMAR);
  if (grammar->error) {
    std::fprintf(stderr, "cannot load %s\n", SHIPPED_GRAMMAR);
    std::exit(1);
  }
  return *grammar;
}
