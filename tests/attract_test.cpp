// velmoran-attract, the terminal's attract mode, on pipes (its keyboard a
// pipe too): it plays the forum by itself, a byte from the keyboard or
// --exit-after ends it with status 0 and the program with it, a seed
// plays and records the same session twice, and what it shows and records
// is the program's own screen with the reader's lines echoed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/cast_events.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_count.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Only a hang takes this long.
constexpr milliseconds HANG_BOUND = seconds(60);

// attract's command line: options, then the seed's screen of the shipped
// grammar played by natterix screen, as the launcher plays it.
std::vector<std::string> attract(const std::vector<std::string>& options, const std::string& seed) {
  std::vector<std::string> argv{ATTRACT_BINARY};
  argv.insert(argv.end(), options.begin(), options.end());
  for (const char* word : {"--", NATTERIX_BINARY, "screen", "--sjis", "--encoding", "sjis", "--banner", "--seed"})
    argv.emplace_back(word);
  argv.push_back(seed);
  argv.emplace_back("--");
  argv.emplace_back(SHIPPED_GRAMMAR);
  return argv;
}

void expectExitedWith(std::optional<int> status, int code) {
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), code);
}

// It types by itself: a second prompt comes with nothing sent. Then a key
// ends it at once, with status 0, the program with it.
TEST(Attract, PlaysByItselfUntilAKey) {
  ScratchDir dir;
  LiveProcess run(dir.path(), attract({"--seed", "1"}, "1"));
  ASSERT_TRUE(run.awaitOutput("--> ", 2, HANG_BOUND)) << run.out() << run.err();
  run.send("q");
  expectExitedWith(run.waitFor(HANG_BOUND), 0);
  EXPECT_EQ(sessionProcesses(run.pid()), std::vector<pid_t>{}) << "the program was left running";
  EXPECT_EQ(run.err(), "");
}

// The launcher's SIGTERM ends it and the program.
TEST(Attract, EndsWithTheProgramWhenTerminated) {
  ScratchDir dir;
  LiveProcess run(dir.path(), attract({}, "2"));
  ASSERT_TRUE(run.awaitOutput("--> ", 1, HANG_BOUND)) << run.out() << run.err();
  kill(run.pid(), SIGTERM);
  std::optional<int> status = run.waitFor(HANG_BOUND);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  for (int i = 0; i < 100 && !sessionProcesses(run.pid()).empty(); ++i) std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(sessionProcesses(run.pid()), std::vector<pid_t>{}) << "the program was left running";
}

// A program that ends by itself (no grammar here) ends attract mode with
// its status, its message shown.
TEST(Attract, EndsWithTheProgramsStatusWhenItEnds) {
  ScratchDir empty;
  const char* const argv[] = {ATTRACT_BINARY, "--", VELMORAN_BINARY, nullptr};
  RunResult run = runCommand(empty.path(), "", argv);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Incorrect Natterix Data file"), std::string::npos) << run.out;
}

TEST(Attract, RefusesAWrongCommandLine) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--exit-after", "0s", "--", "true"},
      {"--exit-after", "10", "--", "true"},
      {"--exit-after", "1.5m", "--", "true"},
      {"--seed", "-1", "--", "true"},
      {"--seed", "4294967296", "--", "true"},
      {"--baud", "0", "--", "true"},
      {"--record"},
      {"--loud", "--", "true"},
      {"--seed", "1"},
      {"--seed", "1", "--"},
  };
  ScratchDir dir;
  for (std::vector<std::string> argv : wrong) {
    std::string words;
    for (const std::string& word : argv) words += word + " ";
    argv.insert(argv.begin(), ATTRACT_BINARY);
    RunResult run = runCommand(dir.path(), "", argv);
    EXPECT_EQ(run.status, 2) << words;
    EXPECT_EQ(run.err.rfind("velmoran-attract: ", 0), 0u) << words << run.err;
    EXPECT_EQ(run.out, "") << words;
  }
}

// The lines the reader typed, as echoed after each prompt of the screen.
std::vector<std::string> linesTyped(const std::string& screen) {
  std::vector<std::string> lines;
  for (std::size_t at = screen.find("--> "); at != std::string::npos; at = screen.find("--> ", at)) {
    at += 4;
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) break;
    lines.push_back(screen.substr(at, end - at));
  }
  return lines;
}

// The program's screen for those lines (its banner first), each line
// echoed after its prompt.
std::string screenWithEcho(const std::string& seed, const std::vector<std::string>& lines) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  ScratchDir dir;
  const char* const argv[] = {NATTERIX_BINARY, "screen", "--utf8",        "--banner", "--seed",
                              seed.c_str(),    "--",     SHIPPED_GRAMMAR, nullptr};
  RunResult program = runCommand(dir.path(), input, argv);
  std::string screen = program.err + program.out;
  std::string shown;
  std::size_t from = 0, typed = 0;
  for (std::size_t at = screen.find("--> "); at != std::string::npos; at = screen.find("--> ", at)) {
    at += 4;
    shown += screen.substr(from, at - from);
    if (typed < lines.size()) shown += lines[typed++] + "\n";
    from = at;
  }
  return shown + screen.substr(from);
}

// Two runs of one seed at a line speed, side by side, to --exit-after:
// the same bytes on the screen, the same events in the recordings, which
// hold the screen as shown; and the screen is the program's own for the
// lines the reader typed (none of them "."), the lines echoed.
TEST(Attract, PlaysAndRecordsTheSameSessionForASeed) {
  ScratchDir dir;
  const auto started = std::chrono::steady_clock::now();
  LiveProcess first(dir.path(), attract({"--seed", "4242", "--baud", "9600", "--exit-after", "9s", "--record",
                                         dir.path() + "/first.cast"},
                                        "4242"));
  LiveProcess second(dir.path(), attract({"--seed", "4242", "--baud", "9600", "--exit-after", "9s", "--record",
                                          dir.path() + "/second.cast"},
                                         "4242"));
  first.readFor(HANG_BOUND);
  second.readFor(HANG_BOUND);
  expectExitedWith(first.waitFor(HANG_BOUND), 0);
  expectExitedWith(second.waitFor(HANG_BOUND), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, seconds(9));
  EXPECT_EQ(first.out(), second.out());

  Cast one = readCast(readFile(dir.path() + "/first.cast"));
  Cast two = readCast(readFile(dir.path() + "/second.cast"));
  ASSERT_TRUE(one.valid) << one.error;
  ASSERT_TRUE(two.valid) << two.error;
  EXPECT_EQ(one.width, 80);
  ASSERT_EQ(one.events.size(), two.events.size());
  for (std::size_t i = 0; i < one.events.size(); ++i) {
    EXPECT_EQ(one.events[i].time, two.events[i].time) << i;
    EXPECT_EQ(one.events[i].text, two.events[i].text) << i;
    EXPECT_EQ(one.events[i].kind, "o");
    if (i > 0) {
      EXPECT_GT(one.events[i].seconds, one.events[i - 1].seconds) << i;
    }
  }
  ASSERT_FALSE(one.events.empty());
  EXPECT_LE(one.events.back().seconds, 9.0);
  // The screen as recorded, and a line end for the shell's prompt if it
  // ended inside a line.
  std::string screen = first.out();
  std::string recorded = castText(one);
  if (recorded.ends_with("\r\n")) {
    EXPECT_EQ(withCrLf(screen), recorded);
  } else {
    EXPECT_EQ(withCrLf(screen), recorded + "\r\n");
    screen.pop_back();
  }

  std::vector<std::string> lines = linesTyped(screen + "\n");
  ASSERT_GE(lines.size(), 2u) << screen;
  for (const std::string& line : lines) EXPECT_TRUE(line.empty() || line[0] != '.') << line;
  std::string program = screenWithEcho("4242", lines);
  EXPECT_EQ(program.substr(0, screen.size()), screen);
}

}   // namespace
