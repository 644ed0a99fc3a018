// The commands of natterix, each run on parsed options; each returns the
// exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "tools/analysis/loaded_grammar.h"
#include "tools/checks/finding.h"
#include "tools/import/grammar_import.h"
#include "tools/text/source_encoding.h"

// Phrases drawn by `stats` unless -n says otherwise, and by `sample`.
constexpr long STATS_PHRASES = 10000;
constexpr long SAMPLE_PHRASES = 10;
constexpr long MAX_PHRASES = 100000000;
// --seed takes any 32-bit number (grammar/random.h tells which differ).
constexpr unsigned long long MAX_SEED = 0xFFFFFFFFull;

struct Options {
  bool strict = false;
  // check --only: the kinds reported, and the only ones that fail the
  // check (empty: every kind, as usual).
  std::vector<FindingKind> only;
  bool loads = false;   // check --loads: nothing reported, the status says whether it loads
  // --plain-advice: the findings name no option of natterix's, for a
  // program that runs natterix for its user (velmoran).
  EncodingAdvice advice = EncodingAdvice::WithOption;
  bool trace = false;                       // sample --trace
  bool utf8 = false;                        // the output's encoding, once main has settled it
  std::optional<SourceEncoding> encoding;   // --encoding; else the file's own, by the rule
  std::optional<std::string> output;        // -o of build, unlink, import; "-" is standard output
  std::optional<std::string> base;          // --base of link: the page's address
  std::optional<ImportFormat> from;         // --from of import; else told by the file's first character
  long count = -1;                          // -n; -1 when not given
  bool haveSeed = false;
  std::uint32_t seed = 0;   // --seed
  bool banner = false;      // screen --banner
  std::vector<std::string> files;
};

int runCheck(const Options& options);
int runStats(const Options& options);
int runSample(const Options& options);
int runBuild(const Options& options);
int runScreen(const Options& options);
int runInit(const Options& options);
int runLink(const Options& options);
int runUnlink(const Options& options);
int runImport(const Options& options);

// Writes bytes to -o OUT, or to standard output without it (or for -), as
// build writes its data file; says why on standard error when it cannot.
// Returns the exit status.
int writeCommandOutput(const Options& options, const std::string& bytes);

// Reads the whole file at path into content; when it cannot be read, says
// why on standard error and returns false.
bool readCommandFile(const std::string& path, std::string& content);

// Reads path and makes it ready for the loader, in the encoding that
// options force or the file's own. When it cannot be read, says why on
// standard error, sets status and returns nullopt.
std::optional<GrammarText> readGrammarText(const std::string& path, const Options& options, int& status);

// Reads and loads path for a command that needs a working grammar. On
// failure says why on standard error (a reason, the problems of a UTF-8
// source, or the header finding), naming path, sets status and returns
// null; the caller owns the result.
std::unique_ptr<LoadedGrammar> loadGrammarFile(const std::string& path, const Options& options, int& status);

// The seed given, else the low 16 bits of the clock, as the program seeds
// itself; a seed from the clock is told on standard error, so that the
// run can be repeated.
std::uint32_t seedFor(const Options& options);

void printUsage(std::FILE* out);
void printHelp(std::FILE* out);
// The help of link, unlink and import, for printHelp.
std::string workshopHelp();
