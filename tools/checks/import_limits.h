// The bound natterix import sets on what it reads, beside the grammar's
// own limits (grammar/grammar_limits.h): JSON arrays and objects, and
// inline choices, nested at most this deep. A Tracery grammar needs two
// levels; a deeper file is refused, so that no input can exhaust the
// stack of the parser or of the converter.
#pragma once

inline constexpr int IMPORT_MAX_DEPTH = 64;
