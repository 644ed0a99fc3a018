// The real binary: start-up, failed loads, the interrupt key, and a whole
// session reproduced from its seed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "app/screen.h"
#include "grammar/natterix.h"
#include "tests/support/cp932_text.h"
#include "tests/support/forum_screen.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the built binary as a child process in a scratch directory and checks its exit status,
// standard output and standard error. Failed loads must give status 1, an empty output and an
// exact error text. Successful sessions are compared with a screen computed inside the test
// process from the same grammar file and input, trying each seed the clock could have given. The
// last test drives the child through its own pipes, because it must send signals between prompts.
const std::string LOAD_ERROR = "Error : Incorrect Natterix Data file.";

// Keeps the first line with its line end: "ab\ncd" gives "ab\n". Without a line end, npos + 1
// wraps to 0 and the result is empty.
std::string bannerOf(const std::string& err) { return err.substr(0, err.find('\n') + 1); }

TEST(Program, BadDataFileEndsWithStatus1) {
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"trailing blank", marker::HEADER + " \nx\n"},
      {"no line end", marker::HEADER},
      {"other text", "Natterix Data Format Version 1\n"},
  };
  for (const auto& [what, content] : files) {
    ScratchDir dir;
    dir.write("Natterix.dat", content);
    RunResult r = runProgram(dir.path(), ".\n");
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.out, "") << what;
    // Compares the whole text, so the message must follow one empty line and end without a line
    // end of its own.
    EXPECT_EQ(r.err, bannerOf(r.err) + "\n" + LOAD_ERROR) << what;
    EXPECT_EQ(bannerOf(r.err).rfind(cp932("Velmoran Version 最初"), 0), 0u) << what;
  }
  ScratchDir missing;
  RunResult r = runProgram(missing.path(), ".\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, bannerOf(r.err) + "\n" + LOAD_ERROR);
}

TEST(Program, NamedPipeAsDataFileFailsInsteadOfWaiting) {
  ScratchDir dir;
  // Opening a pipe for reading normally blocks until a writer opens it, and nothing here ever
  // does.
  ASSERT_EQ(mkfifo((dir.path() + "/Natterix.dat").c_str(), 0600), 0);
  // timeout(1) ends a run that waits for a writer with status 124.
  const char* const argv[] = {"timeout", "20", VELMORAN_BINARY, nullptr};
  RunResult r = runCommand(dir.path(), ".\n", argv);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, bannerOf(r.err) + "\n" + LOAD_ERROR);
}

TEST(Program, HeaderOnlyGrammarRunsAndEnds) {
  ScratchDir dir;
  dir.write("Natterix.dat", marker::HEADER + "\r\n");
  RunResult r = runProgram(dir.path(), "\nl\n.\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, bannerOf(r.err));
  EXPECT_NE(r.out.find("(null)\n"), std::string::npos) << "body lines without a phrase";
}

// The screen that the program shows for input when seeded with seed.
std::string screenFor(const std::string& grammarPath, const std::string& input, std::uint32_t seed) {
  // Declared before inUse, so the grammar outlives it: locals are destroyed in reverse order.
  Natterix grammar(grammarPath.c_str());
  EXPECT_EQ(grammar.error, 0);
  ScopedTheGrammar inUse(grammar);
  return forumScreen(input, seed);
}

// The program seeds from the low 16 bits of the clock: one of the seconds
// around the run reproduces its whole screen.
bool reproducible(const std::string& dir, const std::string& input, const char* const* argv) {
  std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
  RunResult r = argv ? runCommand(dir, input, argv) : runProgram(dir, input);
  std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
  EXPECT_EQ(r.status, 0);
  // The start-up second lies between the two clock readings, both included. Readings of 1000 and
  // 1002 try the seeds 1000, 1001 and 1002.
  for (std::uint32_t t = before; t <= after; ++t)
    if (screenFor(dir + "/Natterix.dat", input, t & 0xFFFF) == r.out) return true;
  return false;
}

TEST(Program, WholeSessionIsReproducibleFromTheSeed) {
  ScratchDir dir;
  dir.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
  const std::string input = "\n\nl\n \n\n\n.\n";
  EXPECT_TRUE(reproducible(dir.path(), input, nullptr));
}

TEST(Program, ArgumentsAreNotRead) {
  ScratchDir dir;
  dir.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
  const char* const argv[] = {VELMORAN_BINARY, "--help", "Other.dat", nullptr};
  EXPECT_TRUE(reproducible(dir.path(), "\nl\n.\n", argv));
}

TEST(Program, InterruptKeyChangesNothing) {
  ScratchDir dir;
  dir.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
  int in[2], out[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child drops the original descriptors once they are duplicated. Keeping in[1] would leave
    // it a writer on its own standard input, which could then never reach its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(VELMORAN_BINARY, VELMORAN_BINARY, static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit keeps the forked copy from running the test process's
    // exit handlers.
    _exit(127);
  }
  close(in[0]);
  // The read loops below see the end of a pipe only once no write end is open, the parent's
  // included.
  close(out[1]);
  close(err[1]);
  std::string seen;
  ASSERT_TRUE(waitForPrompt(out[0], seen)) << "the prompt reaches a pipe before the program waits";
  kill(child, SIGINT);
  // Gives the signal time to act while the program still waits at the prompt, before a line
  // arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(write(in[1], "\n", 1), 1);
  ASSERT_TRUE(waitForPrompt(out[0], seen));
  kill(child, SIGINT);
  ASSERT_EQ(write(in[1], ".\n", 2), 2);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char rest[4096];
  std::string errText;
  // The child has been reaped, so this takes what the pipe still holds and then reads 0.
  for (ssize_t n; (n = read(err[0], rest, sizeof rest)) > 0;) errText.append(rest, n);
  EXPECT_EQ(errText, bannerOf(errText)) << "nothing but the banner on standard error";
  for (ssize_t n; (n = read(out[0], rest, sizeof rest)) > 0;) seen.append(rest, n);
  EXPECT_TRUE(seen.ends_with(INPUT_PROMPT)) << "nothing printed after the period";
  for (int fd : {in[1], out[0], err[0]}) close(fd);
}

}   // namespace
