// The program run with its clock frozen by faketime, so that it seeds
// itself with a second of our choosing, and the seed that second gives.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/run_program.h"

// Whether faketime is installed and works.
bool haveFaketime();
// An env argument that lets faketime's library be preloaded ahead of
// AddressSanitizer's runtime (harmless here but refused unless told),
// keeping every other option.
std::string asanBesideFaketime();
// The program's run on input in dir (which holds Natterix.dat), its clock
// frozen at time ("YYYY-MM-DD hh:mm:ss", local time): frozen, with -f, as
// without it faketime starts the clock at time and lets it run, so that
// two runs may seed themselves a second apart.
RunResult programAt(const std::string& dir, const char* time, const std::string& input);
// The seed the program takes at time: the low 16 bits of its second.
std::uint32_t seedAt(const char* time);
