// The command line of velmoran-line: what every call of this line gets
// (a seed, a grammar, a fixed encoding or line speed) and its limits, each
// on by default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "line/line_editor.h"

// The program's address space by default. A build under AddressSanitizer
// (whose program reserves terabytes for the sanitizer's shadow) sets none.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint32_t DEFAULT_MEMORY_MEGABYTES = 0;
#else
inline constexpr std::uint32_t DEFAULT_MEMORY_MEGABYTES = 64;
#endif

struct LineOptions {
  std::optional<std::uint32_t> seed;                          // --seed: natterix screen plays it
  std::string grammar;                                        // --grammar; empty: the installed one
  std::optional<LineEditor::Encoding> encoding;               // --encoding; else negotiated or asked
  bool baudGiven = false;                                     // --baud N or none: not asked
  std::uint32_t baud = 0;                                     // 0: unpaced
  std::optional<std::string> refusal;                         // --refuse TEXT: that line, then closed
  std::uint32_t idleSeconds = 5 * 60;                         // --idle
  std::uint32_t idleWarningSeconds = 60;                      // --idle-warning, before the idle end
  std::uint32_t sessionSeconds = 2 * 60 * 60;                 // --max-time
  std::uint32_t memoryMegabytes = DEFAULT_MEMORY_MEGABYTES;   // --memory: the program's address space, 0 none
  std::uint32_t cpuSeconds = 10 * 60;                         // --cpu: the program's processor time
};

enum class ParseOutcome { Run, Help, Version, Error };

// Reads argv into options. On Error, problem says what was wrong.
ParseOutcome parseLineOptions(int argc, char** argv, LineOptions& options, std::string& problem);

extern const char LINE_USAGE[];
extern const char LINE_HELP[];
