// The commands of natterix, each run on parsed options; each returns the
// exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "loaded_grammar.h"

// Exit statuses.
constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_FINDINGS = 1;   // errors (or, with --strict, warnings); a grammar that fails to load
constexpr int EXIT_TROUBLE = 2;    // a file that cannot be read, or a wrong command line

// Phrases drawn by `stats` unless -n says otherwise, and by `sample`.
constexpr long STATS_PHRASES = 10000;
constexpr long SAMPLE_PHRASES = 10;
constexpr long MAX_PHRASES = 100000000;

struct Options {
  bool strict = false;
  bool utf8 = false;
  long count = -1;              // -n; -1 when not given
  bool haveSeed = false;
  std::uint32_t seed = 0;       // --seed
  std::vector<std::string> files;
};

int runCheck(const Options& options);
int runStats(const Options& options);
int runSample(const Options& options);

// Reads and loads path. On failure says why on standard error (a reason,
// or the header finding), sets status and returns null; the caller owns
// the result.
std::unique_ptr<LoadedGrammar> loadGrammarFile(const std::string& path, bool utf8, int& status);

// The seed given, else the low 16 bits of the clock, as the program seeds
// itself; a seed from the clock is told on standard error, so that the
// run can be repeated.
std::uint32_t seedFor(const Options& options);

void printUsage(std::FILE* out);
void printHelp(std::FILE* out);
