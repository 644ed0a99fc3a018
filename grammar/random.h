// The program's one random source: a 32-bit linear congruential generator.
#pragma once

#include <cstdint>

void seedRandom(std::uint32_t seed);
// The seed the program takes: the low 16 bits of the clock, in whole
// seconds since 1970-01-01 00:00:00 UTC. natterix seeds the same way when
// no seed is given.
std::uint32_t clockSeed();
// Next draw, 0..32767: bits 16 to 30 of the new state.
int nextRandom();
// 0..n-1 as (draw * n) / 32768, for 1 <= n <= 65536.
int randomBelow(int n);
