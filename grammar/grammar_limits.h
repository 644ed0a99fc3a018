// Every limit of the grammar engine, in one place. The block sizes of
// input and output are platform/io_limits.h.
#pragma once

#include <cstdint>

// Bytes of a rule name; names are cut to this many.
constexpr std::uint16_t NAME_LEN = 16;
// Rules in one grammar, and alternatives in one rule.
constexpr std::int16_t MAX_RULES = 4096;
constexpr std::int16_t MAX_ITEMS = 4096;
// A phrase buffer and a loader line (so an alternative too): 511 bytes of
// text and the terminator.
constexpr std::uint16_t LINE_SIZE = 512;
static_assert(LINE_SIZE - 1 == 511);

// Generation bounds. They make every phrase finish quickly, and are exact
// so that a screen can be reproduced from its seed:
// - the call of generate made by compose is level 1; a call that would be
//   at level MAX_NESTING + 1 adds nothing and takes no draw;
// - one compose makes at most MAX_EXPANSIONS calls of generate, its first
//   included and refused ones counted; later calls add nothing, draw nothing;
// - a phrase is what an unlimited buffer would hold, cut after
//   LINE_SIZE - 1 bytes; expansion and its draws go on regardless.
constexpr int MAX_NESTING = 256;
constexpr int MAX_EXPANSIONS = 4096;
