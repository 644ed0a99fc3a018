// natterix under hostile conditions, as the real binary meets them: memory
// that runs out anywhere, files that are no files, output that cannot be
// written. Every run is bounded in time (timeout kills a hung one, which
// then fails the test with status 137).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/synthetic_grammar.h"

namespace {

constexpr char BOUND_SECONDS[] = "60";
const std::string OUT_OF_MEMORY = "natterix: out of memory\n";
const std::string OUT_OF_STACK =
    "natterix: out of stack: the stack limit leaves less than the 16 KB it needs (ulimit -s)\n";

// natterix with args under a time bound, run through the commands of
// through (e.g. prlimit and its limit).
RunResult boundedNatterix(const std::string& dir, const std::vector<std::string>& through,
                          const std::vector<std::string>& args) {
  std::vector<std::string> bounded{"timeout", "-s", "KILL", BOUND_SECONDS};
  bounded.insert(bounded.end(), through.begin(), through.end());
  return runNatterix(dir, args, "", {"LC_ALL=C"}, bounded);
}

// A run under a limit ended as natterix ends: done (0, nothing on
// standard error), or short of what the limit holds (3, with its one
// line, shortage); never by a signal. Counts which, so that a sweep can
// show it reached both.
::testing::AssertionResult endedWithAStatus(const RunResult& r, const std::string& what, int& ranOut, int& finished,
                                            const std::string& shortage = OUT_OF_MEMORY) {
  if (r.status == 3 && r.err == shortage) return ++ranOut, ::testing::AssertionSuccess();
  if (r.status == 0 && r.err.empty()) return ++finished, ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": status " << r.status << "\n" << r.err.substr(0, 300);
}

// natterix with args, its standard output redirected by sh (e.g.
// ">/dev/full" or ">&-").
RunResult natterixRedirected(const std::string& dir, const std::vector<std::string>& args,
                             const std::string& redirect) {
  return boundedNatterix(dir, {"sh", "-c", "exec \"$0\" \"$@\" " + redirect}, args);
}

TEST(NatterixHostile, UnderAnyAddressSpaceLimitEndsWithAStatusNeverASignal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits leave";
#endif
  ScratchDir dir;
  // The 10 MB benchmark grammar: 4096 rules of 64 alternatives.
  dir.write("big.dat", syntheticGrammar(4096, 64));
  const std::vector<std::vector<std::string>> commands = {
      {"check", "big.dat"}, {"stats", "big.dat", "--seed", "1"}, {"sample", "big.dat", "--seed", "1", "-n", "100"}};
  // From about what the dynamic loader needs to start the binary to more
  // than every command needs.
  const std::vector<long> limitsKb = {6000, 8000, 12000, 25000, 60000, 120000, 250000};
  std::vector<int> ranOut(commands.size(), 0), finished(commands.size(), 0);
  for (long kb : limitsKb) {
    std::string limit = "--as=" + std::to_string(kb * 1024);
    for (std::size_t c = 0; c < commands.size(); ++c) {
      RunResult r = boundedNatterix(dir.path(), {"prlimit", limit}, commands[c]);
      std::string what = commands[c][0] + " under " + std::to_string(kb) + " KB";
      // Below a few MB the dynamic loader itself cannot map the C library,
      // before natterix runs at all.
      bool couldNotStart = r.status == 127 && r.err.find("error while loading shared libraries") != std::string::npos;
      if (couldNotStart) continue;
      ASSERT_TRUE(endedWithAStatus(r, what, ranOut[c], finished[c]));
      if (r.status == 0) {
        EXPECT_FALSE(r.out.empty()) << what;
      }
    }
  }
  // The sweep reaches both ends for every command.
  for (std::size_t c = 0; c < commands.size(); ++c) {
    EXPECT_GT(ranOut[c], 0) << commands[c][0];
    EXPECT_GT(finished[c], 0) << commands[c][0];
  }
}

TEST(NatterixHostile, FilesThatAreNotRegularFilesAreRefusedAtOnce) {
  ScratchDir dir;
  // A named pipe that no one ever writes: opening it to read would wait
  // for good.
  ASSERT_EQ(mkfifo((dir.path() + "/pipe").c_str(), 0600), 0);
  struct Case {
    std::string file;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"pipe", "not a regular file (a named pipe)"},
      {"/dev/zero", "not a regular file (a character device)"},
      {".", "not a regular file (a directory)"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"check", "stats", "sample", "build", "screen"}) {
      RunResult r = boundedNatterix(dir.path(), {}, {command, c.file});
      EXPECT_EQ(r.status, 2) << command << " " << c.file;
      EXPECT_EQ(r.err, "natterix: cannot read " + c.file + ": " + c.what + "\n") << command;
      EXPECT_EQ(r.out, "") << command << " " << c.file;
    }
  }
}

TEST(NatterixHostile, AWriteErrorOnStandardOutputIsToldWithAStatus) {
  ScratchDir dir;
  dir.write("g.dat", cp932Grammar({"＠文", "＝ない", "ねこ"}));
  struct Case {
    std::string redirect, error;
  };
  const std::vector<Case> cases = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"sample", "g.dat", "--seed", "1", "-n", "100000"},
                                               {"sample", "g.dat", "--seed", "1", "-n", "1"},
                                               {"check", "g.dat"},
                                               {"stats", "g.dat", "--seed", "1"},
                                               {"build", "g.dat"},
                                               {"screen", "g.dat", "--seed", "1"},
                                               {"--help"}}) {
      RunResult r = natterixRedirected(dir.path(), args, c.redirect);
      std::string what = testing::PrintToString(args) + " " + c.redirect;
      EXPECT_EQ(r.status, 2) << what;
      EXPECT_EQ(r.err, "natterix: write error: " + c.error + "\n") << what;
    }
  }
  // A closed stdout's number is not taken by a file the run opens: build
  // -o writes the file, and only the file.
  RunResult built = natterixRedirected(dir.path(), {"build", "g.dat", "-o", "out.dat"}, ">&-");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(readFile(dir.path() + "/out.dat"), readFile(dir.path() + "/g.dat"));
}

}   // namespace

namespace {

// The shipped source and a chain of rules past the nesting bound, for
// every command that reads a grammar, under stack limits from 20 KB (below
// which the dynamic loader itself fails for any program) to more than any
// command takes: a status every time, never a signal; short of the stack
// it needs, natterix ends as when memory runs out, saying it is the stack. The viewer, whose
// buffers are static, runs throughout.
TEST(NatterixHostile, UnderAnyStackLimitEndsWithAStatusNeverASignal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own frames take more stack than these limits leave";
#endif
  ScratchDir dir;
  const std::string chain = grammarFile(nestingChain(300));
  dir.write("deep.dat", chain);
  const std::vector<std::vector<std::string>> commands = {{"check", "deep.dat"},
                                                          {"build", "deep.dat"},
                                                          {"stats", "-n", "200", "--seed", "1", "deep.dat"},
                                                          {"sample", "--seed", "1", "deep.dat"},
                                                          {"screen", "--seed", "1", "deep.dat"},
                                                          {"check", SOURCE_DIR "/data/natterix.txt"},
                                                          {"screen", "--seed", "1", SOURCE_DIR "/data/natterix.txt"}};
  std::vector<int> ranOut(commands.size(), 0), finished(commands.size(), 0);
  for (long kb = 20; kb <= 160; kb += 4) {
    std::string limit = "--stack=" + std::to_string(kb * 1024);
    for (std::size_t c = 0; c < commands.size(); ++c) {
      RunResult r = runNatterix(dir.path(), commands[c], "\n\n.\n", {"LC_ALL=C"},
                                {"timeout", "-s", "KILL", BOUND_SECONDS, "prlimit", limit});
      std::string what = commands[c][0] + " " + commands[c].back() + " under " + std::to_string(kb) + " KB";
      ASSERT_TRUE(endedWithAStatus(r, what, ranOut[c], finished[c], OUT_OF_STACK));
    }
    const char* const viewer[] = {"prlimit", limit.c_str(), SJISVIEW_BINARY, nullptr};
    RunResult v = runCommand(dir.path(), chain, viewer);
    EXPECT_EQ(v.status, 0) << "sjisview under " << kb << " KB: " << v.err;
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    EXPECT_GT(ranOut[c], 0) << commands[c][0];
    EXPECT_GT(finished[c], 0) << commands[c][0];
  }
}

}   // namespace
