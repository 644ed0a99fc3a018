// What the allocation-failure helper and its test agree on.
#pragma once

// Written to standard output, fully buffered, before the load begins: an
// abnormal end must still flush it.
inline constexpr char PENDING_LINE[] = "output pending before the load\n";
