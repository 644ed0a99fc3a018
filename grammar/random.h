// The program's one random source: a 32-bit linear congruential generator.
#pragma once

#include <cstdint>

// The largest seed of its own: the state's top bit only ever reaches the
// top bit of the next state, which no draw uses, so seeds S and
// S + 2147483648 give the same draws.
constexpr std::uint32_t LARGEST_DISTINCT_SEED = 0x7FFFFFFFu;

void seedRandom(std::uint32_t seed);
// The seed the program takes: the low 16 bits of the clock, in whole
// seconds since 1970-01-01 00:00:00 UTC. natterix seeds the same way when
// no seed is given.
std::uint32_t clockSeed();
// How many seeds the clock gives: CLOCK_SEEDS seconds apart, the seed
// comes again.
constexpr std::uint32_t CLOCK_SEEDS = 0x10000u;
// Next draw, 0..32767: bits 16 to 30 of the new state.
int nextRandom();
// 0..n-1 as (draw * n) / 32768, for 1 <= n <= 65536.
int randomBelow(int n);
