// A fixed number of slots shared by every process of a line, each a file
// in one directory held with flock: a lock ends with the last process
// holding its descriptor, however that process ends, so a slot cannot be
// lost to a call that was killed.
#pragma once

#include <string>

// Takes the first free slot of DIR/line.0 to line.(count-1), creating the
// files as needed. Returns the descriptor that holds it, inherited across
// exec (the caller passes it on to the call's program, which keeps the
// slot until it ends), or -1 when every slot is held or a file cannot be
// opened (problem then says which).
int takeSlot(const std::string& directory, unsigned count, std::string& problem);
