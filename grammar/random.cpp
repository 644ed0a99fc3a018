/*
 * Draws advance one shared state, so a seed fixes their whole sequence.
 */
#include "grammar/random.h"

#include <ctime>

namespace {
std::uint32_t state = 0;
}

void seedRandom(std::uint32_t seed) { state = seed; }

std::uint32_t clockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)) % CLOCK_SEEDS; }

int nextRandom() {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

int randomBelow(int n) {
  // For n = 3, draw 16384 gives 49152 / 32768 = 1.
  return static_cast<int>(static_cast<std::uint32_t>(nextRandom()) * static_cast<std::uint32_t>(n) / 32768u);
}
