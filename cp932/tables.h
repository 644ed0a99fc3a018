// The tables of code page 932, made from the system's iconv when the build
// runs (cp932/tables/), defined in cp932/tables.cpp alone: only that file
// waits for them, so the rest of the build does not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cp932/layout.h"

// Encoding, by rows of CP932_ENCODE_ROW_SIZE code points: two bytes a code
// point, its CP932 bytes as one value high byte first (below 0x100 for one
// byte), CP932_UNDEFINED where CP932 cannot hold it.
extern const char* const CP932_FROM_UNICODE_ROWS[CP932_ENCODE_ROWS];
// Code points, of any plane, that iconv takes and drops, as ranges of
// first and last (an empty range {1, 0} when there are none).
extern const char32_t CP932_DROPPED[][2];
extern const std::size_t CP932_DROPPED_RANGES;

// Decoding: the code point of a byte on its own (a lead byte alone is a
// cut character), and of a double-byte code by cp932LeadRow(lead) and
// the second byte less CP932_TRAIL_FIRST; CP932_UNDEFINED where CP932
// defines none.
extern const std::uint16_t CP932_SINGLE_TO_UNICODE[0x100];
extern const std::uint16_t CP932_DOUBLE_TO_UNICODE[CP932_LEAD_COUNT][CP932_TRAIL_SPAN];
