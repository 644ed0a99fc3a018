// Hostile grammars and hostile input against the real binary: endless and
// exponential recursion, phrases and lines far past every buffer, the rule
// and alternative limits and far beyond them, NUL and Ctrl-Z bytes, random
// garbage, a million commands and interrupts during a batch. Each case states
// its exit status and a generous time bound that only catches a hang.
// Under limits on the address space and the stack, the run ends with a
// status, never a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/screen.h"
#include "grammar/markers.h"
#include "tests/support/bounded_run.h"
#include "tests/support/cp932_text.h"
#include "tests/support/forum_script.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_count.h"

namespace {

using std::chrono::seconds;

using marker::EXPANSION;
using marker::JOIN;
using marker::RULE;
const std::string HEADER = HEADER_LINE;
const std::string BUN = START_SYMBOL;
const std::string LOAD_ERROR = "Error : Incorrect Natterix Data file.";
const std::string NUL(1, '\0');
const std::string CTRL_Z = "\x1A";

constexpr std::size_t PHRASE_MAX = 511;
// A line of the grammar or of the input far longer than every buffer.
constexpr std::size_t HUGE_LINE = 100000;
// The pieces a HUGE_LINE-byte alternative is read in: full ones and the rest.
constexpr std::size_t HUGE_LINE_REST = HUGE_LINE % PHRASE_MAX;
constexpr std::size_t GARBAGE_BYTES = 1000000;
constexpr std::size_t MILLION = 1000000;

// A grammar whose phrases never look like a line of the screen layout.
std::string smallGrammar() {
  return grammarFile({RULE + BUN, EXPANSION + "who" + JOIN + "does", "plain words", RULE + "who", "cats ", "dogs ",
                      RULE + "does", "sleep", "bark"});
}

std::string numbered(const char* prefix, int number, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, digits, number);
  return text;
}

// count rules named N0001..., each with the one alternative v0001...; the
// start rule goes first or last.
std::string manyRules(int count, bool startFirst, const std::string& startAlternative) {
  std::string start = RULE + BUN + "\n" + startAlternative + "\n";
  std::string file = HEADER + (startFirst ? start : "");
  for (int i = 1; i <= count; ++i) file += RULE + numbered("N", i, 5) + "\n" + numbered("v", i, 5) + "\n";
  return file + (startFirst ? "" : start);
}

// The start rule with count alternatives k00000..., then one more that the
// limit must drop.
std::string manyAlternatives(int count) {
  std::string file = HEADER + RULE + BUN + "\n";
  for (int i = 0; i < count; ++i) file += numbered("k", i, 5) + "\n";
  return file + "DROPPED\n";
}

// levels rules, each the expansion of the next one twice, down to "x":
// 2^levels leaves, far more than the expansion bound lets through.
std::string fanOut(int levels) {
  std::string file = HEADER + RULE + BUN + "\n" + EXPANSION + numbered("L", 0, 2) + "\n";
  for (int i = 0; i < levels; ++i) {
    std::string next = numbered("L", i + 1, 2);
    file += RULE + numbered("L", i, 2) + "\n" + EXPANSION + next + JOIN + next + "\n";
  }
  return file + RULE + numbered("L", levels, 2) + "\nx\n";
}

// Random bytes; tame ones hold no Ctrl-Z or period, which would cut the
// stream short, and no hyphen, so that no phrase can look like a prompt.
std::string garbage(std::uint32_t seed, bool tame) {
  std::mt19937 random(seed);
  std::string bytes(GARBAGE_BYTES, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random() & 0xFF);
    if (tame && (c == '\x1A' || c == '.' || c == '-')) c = 'Z';
  }
  return bytes;
}

std::vector<std::string> linesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(out.substr(at, end - at));
  if (at < out.size()) lines.push_back(out.substr(at));
  return lines;
}

// The prompt has no line end: what follows it shares its line.
std::string withoutPrompts(std::string line) {
  const std::string prompt = INPUT_PROMPT;
  while (line.rfind(prompt, 0) == 0) line.erase(0, prompt.size());
  return line;
}

const std::string SEPARATOR(SEPARATOR_LINE, sizeof SEPARATOR_LINE - 2);
const std::string PROMPT(PROMPT_LINE, sizeof PROMPT_LINE - 2);

bool isChatLine(const std::string& line) { return line.rfind("#", 0) == 0 && !line.empty() && line.back() == '\a'; }

// The non-empty body lines of every message: after the separator, the
// header and its empty line, up to the next separator or the empty line
// that opens a chat line or the next cycle.
std::vector<std::string> bodyLines(const std::string& out) {
  std::vector<std::string> lines = linesOf(out);
  std::vector<std::string> body;
  bool inBody = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = withoutPrompts(lines[i]);
    if (line == SEPARATOR) {
      i += 2;   // the header and the empty line after it
      inBody = true;
      continue;
    }
    if (!inBody) continue;
    if (line.empty()) {
      std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
      if (next == PROMPT || isChatLine(next)) inBody = false;
      continue;
    }
    body.push_back(line);
  }
  return body;
}

// Index lines: a two-digit number, then the mark.
std::size_t indexLines(const std::string& out) {
  std::size_t count = 0;
  for (const std::string& raw : linesOf(out)) {
    std::string line = withoutPrompts(raw);
    std::string mark = line.size() > 4 ? line.substr(2, 2) : "";
    if (mark == "\x81\x9A" || mark == "\x81\x99") ++count;
  }
  return count;
}

// The screen does what the input asks for, counted from the input alone.
void expectScriptOf(const BoundedResult& r, const std::string& input) {
  ForumScript script = forumScriptOf(input);
  EXPECT_EQ(r.prompts, script.prompts);
  EXPECT_GE(r.separators, script.batches);
  EXPECT_LE(r.separators, 10 * script.batches);
  ASSERT_EQ(r.out.size(), r.outBytes) << "output too long to be kept whole";
  EXPECT_EQ(indexLines(r.out), 1 + script.batches + 10 * script.listings);
}

// Every body line is one of allowed, and there is at least one.
void expectBodyLinesAmong(const BoundedResult& r, const std::set<std::string>& allowed) {
  std::vector<std::string> body = bodyLines(r.out);
  EXPECT_FALSE(body.empty()) << "no body line at all";
  for (const std::string& line : body)
    ASSERT_TRUE(allowed.count(line)) << "unexpected body line of " << line.size() << " bytes: " << line.substr(0, 80);
}

void expectOnlyBanner(const BoundedResult& r) {
  EXPECT_EQ(r.err.rfind("Velmoran Version ", 0), 0u);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "standard error after the banner: " << r.err;
}

struct Case {
  const char* name;
  std::function<std::string()> grammar;
  std::function<std::string()> input;
  int status;
  seconds bound;
  std::function<void(const BoundedResult&)> check;
};

// Names the case in test reports in place of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string plainInput() { return "\n\n\n\n\nl\n.\n"; }

const Case CASES[] = {
    {"RecursionWithoutEnd",
     [] {
       return grammarFile({RULE + BUN, EXPANSION + BUN});
     },
     plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       // Every phrase is empty, but an expansion is a phrase: never "(null)".
       EXPECT_TRUE(bodyLines(r.out).empty()) << bodyLines(r.out).front();
       EXPECT_GE(r.separators, 5u);
     }},
    {"RecursionWithoutEndThroughTheEmptyName",
     [] {
       return grammarFile({RULE + BUN, EXPANSION + JOIN, RULE, EXPANSION});
     },
     plainInput, 0, seconds(20), [](const BoundedResult& r) { EXPECT_TRUE(bodyLines(r.out).empty()); }},
    {"ExponentialFanOut", [] { return fanOut(40); }, plainInput, 0, seconds(20),
     [](const BoundedResult& r) { expectBodyLinesAmong(r, {std::string(PHRASE_MAX, 'x')}); }},
    {"PhrasePastTheBuffer",
     [] {
       return grammarFile({RULE + BUN, EXPANSION + "A" + JOIN + "B" + JOIN + "C", RULE + "A", std::string(200, 'a'),
                           RULE + "B", std::string(200, 'b'), RULE + "C", std::string(200, 'c')});
     },
     plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       expectBodyLinesAmong(r, {std::string(200, 'a') + std::string(200, 'b') + std::string(111, 'c')});
     }},
    {"RuleLimit", [] { return manyRules(4096, true, EXPANSION + "N04095" + JOIN + "N04096"); }, plainInput, 0,
     seconds(20), [](const BoundedResult& r) { expectBodyLinesAmong(r, {"v04095"}); }},
    {"StartRuleBeyondTheRuleLimit", [] { return manyRules(4096, false, "never"); }, plainInput, 0, seconds(20),
     [](const BoundedResult& r) { expectBodyLinesAmong(r, {"(null)"}); }},
    {"RuleNamesPastSixteenBits", [] { return manyRules(40000, false, "never"); }, plainInput, 0, seconds(60),
     [](const BoundedResult& r) { expectBodyLinesAmong(r, {"(null)"}); }},
    // The dropped alternative would show only once in 4097 phrases; past 16
    // bits, a missing limit shows in nearly every phrase.
    {"AlternativeLimit", [] { return manyAlternatives(4096); }, plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       std::set<std::string> kept;
       for (int i = 0; i < 4096; ++i) kept.insert(numbered("k", i, 5));
       expectBodyLinesAmong(r, kept);
     }},
    {"AlternativesPastSixteenBits", [] { return manyAlternatives(40000); }, plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       std::set<std::string> kept;
       for (int i = 0; i < 4096; ++i) kept.insert(numbered("k", i, 5));
       expectBodyLinesAmong(r, kept);
     }},
    {"HugeAlternativeLine",
     [] {
       return grammarFile({RULE + BUN, std::string(HUGE_LINE, 'y')});
     },
     plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       expectBodyLinesAmong(r, {std::string(PHRASE_MAX, 'y'), std::string(HUGE_LINE_REST, 'y')});
     }},
    {"HugeRuleHeaderLine",
     // The header's first piece names the rule; its further pieces are
     // alternatives of that rule.
     [] {
       return grammarFile({RULE + BUN, EXPANSION + std::string(16, 'q'), RULE + std::string(HUGE_LINE - 2, 'q')});
     },
     plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       expectBodyLinesAmong(r, {std::string(PHRASE_MAX, 'q'), std::string(HUGE_LINE_REST, 'q')});
     }},
    {"HugeCommandLines", smallGrammar,
     [] {
       return std::string(HUGE_LINE, ' ') + "\n" + "l" + std::string(HUGE_LINE - 1, 'x') + "\n" + "." +
              std::string(HUGE_LINE - 1, 'x');
     },
     0, seconds(20),
     [](const BoundedResult& r) {
       EXPECT_EQ(r.prompts, 3u);
       EXPECT_EQ(indexLines(r.out), 11u);
       EXPECT_EQ(r.separators, 0u);
     }},
    {"NulAndCtrlZInTheGrammar",
     [] { return HEADER + RULE + BUN + "\nab" + NUL + "cd\nxy" + CTRL_Z + "zz\n" + RULE + BUN + "\nLATE\n"; },
     plainInput, 0, seconds(20),
     [](const BoundedResult& r) {
       expectBodyLinesAmong(r, {"ab", "xy"});
     }},
    {"NulInTheHeaderLine", [] { return marker::HEADER + NUL + "\n" + RULE + BUN + "\nx\n"; }, plainInput, 1,
     seconds(20), [](const BoundedResult& r) { EXPECT_EQ(r.outBytes, 0u); }},
    {"CtrlZInTheHeaderLine", [] { return marker::HEADER + CTRL_Z + "\n" + RULE + BUN + "\nx\n"; }, plainInput, 1,
     seconds(20), [](const BoundedResult& r) { EXPECT_EQ(r.outBytes, 0u); }},
    {"NulOnStandardInput", smallGrammar,
     // A line that begins with NUL is the empty string: a batch.
     [] { return NUL + ".\nl" + NUL + "\n" + NUL; }, 0, seconds(20),
     [](const BoundedResult& r) {
       EXPECT_EQ(r.prompts, 4u);
       EXPECT_GE(r.separators, 2u);
       EXPECT_EQ(indexLines(r.out), 3u + 10u);
     }},
    {"CtrlZOnStandardInput", smallGrammar, [] { return "l\n" + CTRL_Z + "\n\n.\n"; }, 0, seconds(20),
     [](const BoundedResult& r) {
       EXPECT_EQ(r.prompts, 2u);
       EXPECT_EQ(r.separators, 0u);
       EXPECT_EQ(indexLines(r.out), 11u);
     }},
    {"GarbageGrammar", [] { return garbage(1, false); }, plainInput, 1, seconds(20),
     [](const BoundedResult& r) { EXPECT_EQ(r.outBytes, 0u); }},
    {"GarbageAfterTheHeader", [] { return HEADER + RULE + BUN + "\n" + garbage(2, true); }, plainInput, 0, seconds(60),
     [](const BoundedResult& r) { EXPECT_EQ(r.prompts, 7u); }},
    {"GarbageOnStandardInput", smallGrammar, [] { return garbage(3, false); }, 0, seconds(20),
     [](const BoundedResult& r) { expectScriptOf(r, garbage(3, false)); }},
    {"TameGarbageOnStandardInput", smallGrammar, [] { return garbage(4, true); }, 0, seconds(60),
     [](const BoundedResult& r) {
       expectScriptOf(r, garbage(4, true));
       EXPECT_GT(r.prompts, 3000u) << "the whole input is read";
     }},
    {"MillionEmptyLines", smallGrammar, [] { return std::string(MILLION, '\n'); }, 0, seconds(300),
     [](const BoundedResult& r) {
       EXPECT_EQ(r.prompts, MILLION + 1);
       EXPECT_GE(r.separators, MILLION);
     }},
};

class Pathological : public testing::TestWithParam<Case> {};

TEST_P(Pathological, EndsAsDesignedWithinItsBound) {
  const Case& c = GetParam();
  ScratchDir dir;
  dir.write("Natterix.dat", c.grammar());
  BoundedResult r = runBounded(dir.path(), c.input(), c.bound);
  ASSERT_TRUE(r.ended) << "still running after " << c.bound.count() << " s";
  ASSERT_EQ(r.status, c.status) << r.err.substr(0, 2000);
  if (c.status == 0) {
    expectOnlyBanner(r);
    const std::string prompt = INPUT_PROMPT;
    EXPECT_TRUE(r.outEnd.size() >= prompt.size() && r.outEnd.ends_with(prompt)) << "printed after the last prompt";
  } else {
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), "\n" + LOAD_ERROR);
  }
  c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pathological, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Streams taken away or full: write errors change nothing and a missing
// input ends the run, and the exit status survives either way.
struct StreamCase {
  const char* name;
  const char* redirection;   // applied by the shell that starts the program
  bool goodGrammar;
  int status;
  bool bannerSeen;
  std::size_t promptsSeen;
  std::string errEnd;   // what standard error ends with
};

// A screen that never reached its reader is no success: status 2 and why.
const StreamCase STREAM_CASES[] = {
    {"standard input closed", "<&-", true, 0, true, 1, ""},
    {"standard output closed", ">&-", true, 2, true, 0, "velmoran: write error: Bad file descriptor\n"},
    {"standard output full", ">/dev/full", true, 2, true, 0, "velmoran: write error: No space left on device\n"},
    {"standard error closed", "2>&-", true, 0, false, 4, ""},
    {"standard error closed, bad grammar", "2>&-", false, 1, false, 0, ""},
    {"standard error full, bad grammar", "2>/dev/full", false, 1, false, 0, ""},
};

// Far more than any of these runs takes; timeout(1) ends the run with 124.
constexpr const char* STREAM_BOUND_SECONDS = "20";

TEST(PathologicalStreams, EndWithTheirStatus) {
  for (const StreamCase& c : STREAM_CASES) {
    ScratchDir dir;
    dir.write("Natterix.dat", c.goodGrammar ? smallGrammar() : "not a grammar\n");
    std::string script = std::string("exec \"$0\" ") + c.redirection;
    const char* const argv[] = {"timeout", STREAM_BOUND_SECONDS, "sh", "-c", script.c_str(), VELMORAN_BINARY, nullptr};
    RunResult r = runCommand(dir.path(), "\n\nl\n.\n", argv);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err.rfind("Velmoran Version ", 0) == 0, c.bannerSeen) << c.name << ": " << r.err;
    EXPECT_TRUE(r.err.size() >= c.errEnd.size() &&
                r.err.compare(r.err.size() - c.errEnd.size(), c.errEnd.size(), c.errEnd) == 0)
        << c.name << ": " << r.err;
    EXPECT_EQ(promptsIn(r.out), c.promptsSeen) << c.name;
  }
}

// 文 nests through a chain of 300 rules, past the nesting bound, to plain
// text; behind it filler rules (8 of 2048 alternatives of 100 bytes) that
// the load fills memory with, up to whatever a limit leaves.
std::string chainWithFiller() {
  constexpr int CHAIN = 300;
  constexpr int FILLER_RULES = 8;
  constexpr int FILLER_ALTERNATIVES = 2048;
  constexpr std::size_t FILLER_BYTES = 100;
  std::string file = grammarFile(nestingChain(CHAIN - 1));
  for (int rule = 0; rule < FILLER_RULES; ++rule) {
    file += RULE + numbered("F", rule, 1) + "\n";
    for (int i = 0; i < FILLER_ALTERNATIVES; ++i) {
      std::string alternative = numbered("f", rule * FILLER_ALTERNATIVES + i, 5);
      file += alternative + std::string(FILLER_BYTES - alternative.size(), 'f') + "\n";
    }
  }
  return file;
}

const std::string ABNORMAL_END = "Abnormal program termination\n";
constexpr seconds LIMITED_RUN_BOUND{20};

// The dynamic loader, which runs before the program, could not map the
// libraries, set up the first thread or allocate its own tables in what
// the limit leaves: it says so in one line and ends with 127, before
// anything of the program (its bare "out of memory" is the loader's own:
// the program's message is another).
bool isLoaderFailure(const BoundedResult& r) {
  const std::string libraries = std::string(VELMORAN_BINARY) + ": error while loading shared libraries: ";
  bool loaderLine = r.err.rfind(libraries, 0) == 0 ||
                    r.err == "cannot allocate TLS data structures for initial thread\n" || r.err == "out of memory\n";
  return r.status == 127 && loaderLine && r.err.find('\n') == r.err.size() - 1 && r.outBytes == 0;
}

// One run under a limit ended as the program ends: after the input's "."
// (0), for a data file it could not open (1), or with memory or stack
// exhausted (3: the banner, unless the stack was short from the start,
// then the message). Returns the status, or -1 for the loader's failure.
int expectDesignedEnd(const BoundedResult& r, const std::string& limit) {
  EXPECT_TRUE(r.ended) << limit << ": still running after " << LIMITED_RUN_BOUND.count() << " s";
  if (isLoaderFailure(r)) return -1;
  std::string banner = r.err.substr(0, r.err.find('\n') + 1);
  EXPECT_TRUE(banner.rfind("Velmoran Version ", 0) == 0 || r.err == ABNORMAL_END) << limit << ": " << r.err;
  switch (r.status) {
    case 0:
      EXPECT_EQ(r.err, banner) << limit;
      EXPECT_TRUE(r.outEnd.ends_with(INPUT_PROMPT)) << limit << ": printed after the last prompt";
      break;
    case 1:
      EXPECT_EQ(r.err, banner + "\n" + LOAD_ERROR) << limit;
      break;
    case 3:
      EXPECT_TRUE(r.err == banner + ABNORMAL_END || r.err == ABNORMAL_END) << limit << ": " << r.err;
      break;
    default:
      ADD_FAILURE() << limit << ": status " << r.status << ", standard error: " << r.err.substr(0, 200);
  }
  return r.status;
}

std::string kilobytes(rlim_t bytes) { return std::to_string(bytes / 1024) + " KB"; }

// AddressSanitizer maps terabytes of shadow memory and grows every frame,
// so a sanitized program cannot start under these limits at all.
class PathologicalLimits : public testing::Test {
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no resource limits under AddressSanitizer";
#endif
  }
};

// Address-space limits from below where the libraries fit, in steps much
// finer than the stack's growth by a deep phrase, up to where the whole
// grammar fits with room to spare. Every status the load can reach: the
// loader refused, memory out at once or after the pointer arrays stopped
// growing (3), or a load with the last items dropped (0).
TEST_F(PathologicalLimits, AddressSpaceSweepEndsWithAStatus) {
  constexpr rlim_t LOWEST = 2048 * 1024;
  constexpr rlim_t STEP = 20 * 1024;
  constexpr rlim_t HIGHEST = 64 * 1024 * 1024;
  // This many whole runs in a row: the load fits, with far more room than
  // any stack growth.
  constexpr int CALM_RUNS = 20;
  ScratchDir dir;
  dir.write("Natterix.dat", chainWithFiller());
  std::map<int, int> seen;
  int wholeRuns = 0;
  rlim_t limit = LOWEST;
  for (; limit <= HIGHEST && wholeRuns < CALM_RUNS; limit += STEP) {
    BoundedResult r = runBounded(dir.path(), "\n\n.\n", LIMITED_RUN_BOUND, {{RLIMIT_AS, limit}});
    int status = expectDesignedEnd(r, "address space " + kilobytes(limit));
    ++seen[status];
    wholeRuns = status == 0 && r.separators > 0 ? wholeRuns + 1 : 0;
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_LE(limit, HIGHEST) << "the grammar never loaded whole";
  EXPECT_GT(seen[-1], 0) << "the sweep starts above the loader's needs";
  EXPECT_GT(seen[3], 0) << "memory never ran out";
}

// Stack limits from a little above the loader's own needs (below about
// 12 KB it faults before any program starts) up past the program's
// reserve: either the reserve fits and the run goes on, or it ends at once.
// Where the stack's random start decides between the two, a reserve
// reckoned a little short shows only now and then, so the limits there
// run again and again.
TEST_F(PathologicalLimits, StackSweepEndsWithAStatus) {
  constexpr rlim_t LOWEST = 32 * 1024;
  constexpr rlim_t STEP = 4 * 1024;
  constexpr rlim_t HIGHEST = 160 * 1024;
  constexpr int REPEATS = 16;
  ScratchDir dir;
  dir.write("Natterix.dat", chainWithFiller());
  auto run = [&](rlim_t limit) {
    BoundedResult r = runBounded(dir.path(), "\n\n.\n", LIMITED_RUN_BOUND, {{RLIMIT_STACK, limit}});
    return expectDesignedEnd(r, "stack " + kilobytes(limit));
  };
  std::map<int, int> seen;
  rlim_t lowestWhole = HIGHEST;
  rlim_t highestShort = LOWEST;
  for (rlim_t limit = LOWEST; limit <= HIGHEST; limit += STEP) {
    int status = run(limit);
    ++seen[status];
    if (status == 0) lowestWhole = std::min(lowestWhole, limit);
    if (status == 3) highestShort = limit;
  }
  EXPECT_GT(seen[3], 0) << "no limit was below the reserve";
  EXPECT_GT(seen[0], 0) << "no limit held the reserve";
  EXPECT_EQ(seen[-1], 0);
  for (rlim_t limit = std::min(lowestWhole, highestShort) - STEP; limit <= std::max(lowestWhole, highestShort) + STEP;
       limit += STEP)
    for (int i = 0; i < REPEATS && !testing::Test::HasFailure(); ++i) run(limit);
}

// The deep chain under a 128 KB stack limit, alone and together with
// address-space limits across the range where the load fills memory.
TEST_F(PathologicalLimits, DeepPhrasesUnderSmallStackAndAddressSpace) {
  constexpr rlim_t STACK = 128 * 1024;
  ScratchDir dir;
  dir.write("Natterix.dat", chainWithFiller());
  BoundedResult alone = runBounded(dir.path(), "\n\n.\n", LIMITED_RUN_BOUND, {{RLIMIT_STACK, STACK}});
  int status = expectDesignedEnd(alone, "stack 128 KB");
  EXPECT_TRUE(status == 0 || status == 3) << status;
  for (rlim_t limit = 6 * 1024 * 1024; limit <= 9 * 1024 * 1024; limit += 50 * 1024) {
    BoundedResult r = runBounded(dir.path(), "\n\n.\n", LIMITED_RUN_BOUND, {{RLIMIT_STACK, STACK}, {RLIMIT_AS, limit}});
    expectDesignedEnd(r, "stack 128 KB, address space " + kilobytes(limit));
    if (testing::Test::HasFailure()) break;
  }
}

TEST(ForumScript, FollowsTheCommandLines) {
  struct Expected {
    std::string input;
    std::size_t prompts, batches, listings;
  };
  const Expected table[] = {
      {"", 1, 0, 0},
      {".\n\n", 1, 0, 0},
      {"\n\r\nx", 4, 2, 0},
      {"l\nL" + std::string(600, 'x') + "\n.c\nd\n", 3, 0, 2},
      {"\n" + NUL + ".\n\x1A\n", 3, 2, 0},
  };
  for (const Expected& e : table) {
    ForumScript script = forumScriptOf(e.input);
    EXPECT_EQ(script.prompts, e.prompts) << e.input;
    EXPECT_EQ(script.batches, e.batches) << e.input;
    EXPECT_EQ(script.listings, e.listings) << e.input;
  }
}

// A hundred batches of long phrases: far more output than a pipe holds, so
// that a reader who pauses long enough leaves the program blocked in writing
// a batch, and one who pauses briefly finds it computing one.
constexpr int BATCHES = 100;
constexpr std::chrono::milliseconds LONG_PAUSE{100};
constexpr std::chrono::milliseconds SHORT_PAUSE{1};
constexpr std::chrono::milliseconds OUTPUT_TAKEN{2};
constexpr seconds INTERRUPT_BOUND{120};

TEST(PathologicalInterrupt, InterruptsDuringBatchesChangeNothing) {
  ScratchDir dir;
  dir.write("Natterix.dat", fanOut(40));
  BoundedRun run(dir.path());
  auto deadline = std::chrono::steady_clock::now() + INTERRUPT_BOUND;
  // Until its first prompt the program may not have set the interrupt aside.
  while (!run.ended() && run.prompts() == 0 && std::chrono::steady_clock::now() < deadline) run.pump(OUTPUT_TAKEN);
  ASSERT_EQ(run.prompts(), 1u);
  run.send(std::string(BATCHES, '\n') + ".\n");
  run.endInput();
  int whileWriting = 0;
  int whileComputing = 0;
  for (bool longPause = true; !run.ended() && std::chrono::steady_clock::now() < deadline; longPause = !longPause) {
    if (run.pump(longPause ? LONG_PAUSE : SHORT_PAUSE, false)) break;
    Activity activity = run.interrupt();
    whileWriting += activity == Activity::Writing;
    whileComputing += activity == Activity::Computing;
    run.pump(OUTPUT_TAKEN);
  }
  ASSERT_TRUE(run.ended()) << "still running after " << INTERRUPT_BOUND.count() << " s";
  EXPECT_EQ(run.status(), 0);
  EXPECT_GT(whileWriting, 0) << "no interrupt arrived while a batch was being written";
  EXPECT_GT(whileComputing, 0) << "no interrupt arrived while a batch was being computed";
  // Not a byte lost or repeated: every prompt, message and phrase is whole.
  EXPECT_EQ(run.prompts(), BATCHES + 1u);
  EXPECT_GE(run.separators(), static_cast<std::size_t>(BATCHES));
  BoundedResult whole;
  whole.out = run.out();
  expectBodyLinesAmong(whole, {std::string(PHRASE_MAX, 'x')});
  EXPECT_EQ(run.err().rfind("Velmoran Version ", 0), 0u);
  EXPECT_EQ(run.err().find('\n'), run.err().size() - 1) << run.err();
}

}   // namespace
