// make run and the installed launcher as a person uses them: typed at an
// interactive shell in a terminal (a tmux pane), Enter shows a batch in
// readable Japanese, Ctrl-C at the prompt changes nothing, Ctrl-Z hands the
// terminal back to the shell until fg (as often as it is typed), and "."
// ends the run with status 0; a launcher killed from outside or by the
// shell gives the terminal back and leaves nothing behind; a seed's screen
// at a line speed behaves the same; attract mode ends at a key or at its
// time, the terminal as it was. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/cast_events.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_count.h"
#include "tests/support/tmux_session.h"

namespace {

// Only a hang takes this long; make may have to check the build first.
constexpr auto HANG_TIMEOUT = TmuxSession::HANG_TIMEOUT;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(100);
constexpr char SEPARATOR[] = "--------------------------";
// The shell prints the status of the last command before each of its
// prompts, marked so.
constexpr char STATUS_MARK[] = "[shell status: ";

// The statuses the shell has shown, in order.
std::vector<std::string> statusesShown(const std::string& screen) {
  std::vector<std::string> statuses;
  for (std::size_t at = 0; (at = screen.find(STATUS_MARK, at)) != std::string::npos;) {
    at += sizeof STATUS_MARK - 1;
    std::size_t end = screen.find_first_not_of("0123456789", at);
    if (end != std::string::npos && end > at && screen[end] == ']') statuses.push_back(screen.substr(at, end - at));
  }
  return statuses;
}

// An interactive shell in dir, as in a terminal window, without the user's
// start-up files or history, and without the settings of an outer make
// (when make test runs this); env adds NAME=VALUE words. No path may hold
// a single quote.
std::string interactiveShell(const std::string& dir, const std::string& env = "") {
  return "cd '" + dir + "' && exec env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL HISTFILE= " + env +
         " 'PROMPT_COMMAND=echo \"" + STATUS_MARK + "$?]\"' bash --norc --noprofile -i";
}

auto statuses(std::size_t n) {
  return [n](const std::string& s) { return statusesShown(s).size() >= n; };
}
auto prompts(std::size_t n) {
  return [n](const std::string& s) { return promptsIn(s) >= n; };
}

// Types command, waits for the forum's first prompt, asks for a batch with
// Enter and checks that the screen shows the forum in readable Japanese,
// fields cut inside a character included.
void startAndShowABatch(TmuxSession& pane, const std::string& command);

// fg typed at the shell gives the forum back: its prompt is drawn again
// (the prompt'th), without a key. Keys typed before then would reach the
// shell's line editor, which reads without turning Enter into a line end.
void resume(TmuxSession& pane, std::size_t prompt) {
  pane.type("fg");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(prompt))) << pane.screen();
}

// Ctrl-Z gives the shell back, as the status'th status shown (the status
// of a stopped job: the launcher stops itself with SIGSTOP once the
// program has stopped), and fg the forum, which goes on where it was, after
// the shown prompts: its prompt drawn again, and a list brings the next.
void suspendAndResume(TmuxSession& pane, std::size_t status, std::size_t shown) {
  pane.keys({"C-z"});
  ASSERT_TRUE(pane.waitFor(statuses(status))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[status - 1], std::to_string(128 + SIGSTOP)) << pane.screen();
  ASSERT_NO_FATAL_FAILURE(resume(pane, shown + 1));
  pane.keys({"l", "Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(shown + 2))) << pane.screen();
}

void startAndShowABatch(TmuxSession& pane, const std::string& command) {
  pane.type(command);
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  std::string screen = pane.screen();
  for (const char* text : {"Velmoran Version 最初", "読む", "戻る", "読まない", "書く", SEPARATOR})
    EXPECT_NE(screen.find(text), std::string::npos) << text << " not shown:\n" << screen;
  EXPECT_EQ(screen.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD shown:\n" << screen;
}

TEST(MakeRun, ShowsTheForumInJapaneseInATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(interactiveShell(SOURCE_DIR));
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  // The run's Makefile and build directory are this build's.
  ASSERT_NO_FATAL_FAILURE(startAndShowABatch(
      pane, std::string("make -s --no-print-directory -C ") + SOURCE_DIR + " run BUILD=" + BUILD_DIR));

  // Ctrl-C at the prompt: nothing happens, and "l" still lists.
  pane.keys({"C-c"});
  pane.keys({"l", "Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(3))) << pane.screen();

  // The make above the launcher never sees the Ctrl-C (the program runs in
  // a process group of its own): "." ends it all with status 0.
  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(2))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[1], "0") << pane.screen();
}

// The names in dir, each after a blank, for a failure's message.
std::string namesIn(const std::string& dir) {
  std::string names;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(dir, failed))
    names += " " + entry.path().filename().string();
  return names;
}

// This build installed into a directory whose path holds a blank, its
// launcher typed in another directory in a UTF-8 terminal, with the shipped
// UTF-8 source converted on the fly.
TEST(InstalledLauncher, RunsFromAnotherDirectoryInATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir root;
  std::string prefix = root.path() + "/installed here";
  const char* const install[] = {"cmake", "--install", BUILD_DIR, "--prefix", prefix.c_str(), nullptr};
  RunResult installed = runCommand(root.path(), "", install);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  ScratchDir elsewhere;
  ScratchDir tmp;
  TmuxSession pane(interactiveShell(elsewhere.path(),
                                    "LANG=C.UTF-8 TMPDIR='" + tmp.path() + "' XDG_DATA_HOME='" + root.path() + "'"));
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  ASSERT_NO_FATAL_FAILURE(startAndShowABatch(
      pane, "'" + prefix + "/" + INSTALLED_LAUNCHER + "' --grammar '" + SOURCE_DIR + "/data/natterix.txt'"));

  // Ctrl-C changes nothing; Ctrl-Z and fg, twice.
  pane.keys({"C-c"});
  ASSERT_NO_FATAL_FAILURE(suspendAndResume(pane, 2, 2));
  ASSERT_NO_FATAL_FAILURE(suspendAndResume(pane, 3, 4));

  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(4))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[3], "0") << pane.screen();
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the converted grammar was left behind:" << namesIn(tmp.path());
}

// Waits until done() holds; false after HANG_TIMEOUT.
bool eventually(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + HANG_TIMEOUT;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return true;
}

// The launcher that the pane's shell runs: the child of the shell whose
// command line runs the script launcher; -1 when there is none.
pid_t launcherOf(TmuxSession& pane, const std::string& launcher) {
  pid_t shell = pane.shell();
  for (pid_t pid : sessionProcesses(shell)) {
    std::vector<std::string> line = commandLineOf(pid);
    if (line.size() >= 2 && line[1] == launcher && parentOf(pid) == shell) return pid;
  }
  return -1;
}

// Only the shell is left in the pane's session: the run left no process.
auto onlyTheShell(TmuxSession& pane) {
  return [&pane] { return sessionProcesses(pane.shell()) == std::vector<pid_t>{pane.shell()}; };
}

// What a run left in the pane's session, and the pane, for a failure's
// message.
std::string leftIn(TmuxSession& pane) {
  return "processes left (pid, parent, state, command):\n" + describeSession(pane.shell()) + pane.screen();
}

// Types a command that prints, and sees it run: the shell has the
// terminal again.
void expectTheShellReads(TmuxSession& pane, std::size_t statusesBefore) {
  pane.type("echo shell-back");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(statusesBefore + 1))) << pane.screen();
  EXPECT_NE(pane.screen().find("\nshell-back\n"), std::string::npos) << pane.screen();
}

// After bg the forum stops again at once (it cannot run in the
// background). Asks the shell's jobs until it says so, as fg typed while
// the shell still took the job for running would send it no SIGCONT;
// shown, the statuses shown so far, counts the answers.
void awaitStoppedAgain(TmuxSession& pane, std::size_t& shown) {
  auto deadline = std::chrono::steady_clock::now() + HANG_TIMEOUT;
  for (;;) {
    pane.type("jobs");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.waitFor(statuses(++shown))) << pane.screen();
    std::string screen = pane.screen();
    if (screen.find("Stopped", screen.rfind("jobs\n")) != std::string::npos) return;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the job did not stop again after bg:\n" << screen;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
}

// The build's launcher in a terminal, ended from outside while the forum
// waits for a line (SIGTERM to the launcher's process), and by the shell's
// kill of it while it is stopped. bg cannot run the forum in the
// background: it stops again at once, and fg carries on.
TEST(LauncherInATerminal, EndsWhenKilledAndGivesTheTerminalBack) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir elsewhere;
  ScratchDir tmp;
  TmuxSession pane(interactiveShell(elsewhere.path(), "LANG=C.UTF-8 TMPDIR='" + tmp.path() + "'"));
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  const std::string command = std::string("'") + BUILD_LAUNCHER + "' --grammar '" + SOURCE_DIR + "/data/natterix.txt'";

  pane.type(command);
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  pid_t launcher = launcherOf(pane, BUILD_LAUNCHER);
  ASSERT_GT(launcher, 0) << "no launcher in the pane's session";
  ASSERT_FALSE(std::filesystem::is_empty(tmp.path()));
  kill(launcher, SIGTERM);
  ASSERT_TRUE(pane.waitFor(statuses(2))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[1], std::to_string(128 + SIGTERM)) << pane.screen();
  EXPECT_TRUE(onlyTheShell(pane)()) << leftIn(pane);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the converted grammar was left behind:" << namesIn(tmp.path());
  ASSERT_NO_FATAL_FAILURE(expectTheShellReads(pane, 2));

  pane.type(command);
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  pane.keys({"C-z"});
  ASSERT_TRUE(pane.waitFor(statuses(4))) << pane.screen();
  pane.type("bg");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(5))) << pane.screen();
  std::size_t shown = 5;
  ASSERT_NO_FATAL_FAILURE(awaitStoppedAgain(pane, shown));
  ASSERT_NO_FATAL_FAILURE(resume(pane, 3));
  pane.keys({"l", "Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(4))) << pane.screen();

  pane.keys({"C-z"});
  ASSERT_TRUE(pane.waitFor(statuses(shown + 1))) << pane.screen();
  pane.type("kill %1");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(shown + 2))) << pane.screen();
  EXPECT_TRUE(eventually(onlyTheShell(pane))) << leftIn(pane);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the converted grammar was left behind:" << namesIn(tmp.path());
  ASSERT_NO_FATAL_FAILURE(expectTheShellReads(pane, shown + 2));
}

// With no locale at all nothing tells what the terminal shows: the screen
// comes as Shift-JIS, and a line says how to choose. Raw, its prompt is
// drawn again after Ctrl-Z and fg as well.
TEST(LauncherInATerminal, WithNoLocaleSaysHowToChoose) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir elsewhere;
  TmuxSession pane(interactiveShell(elsewhere.path()));
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  pane.type(std::string("env -u LANG -u LC_ALL -u LC_CTYPE '") + BUILD_LAUNCHER + "' --shipped-grammar");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  EXPECT_NE(pane.screen().find("give --utf8 for a UTF-8 terminal"), std::string::npos) << pane.screen();
  ASSERT_NO_FATAL_FAILURE(suspendAndResume(pane, 2, 1));
  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(3))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[2], "0") << pane.screen();
}

// The launcher typed with a seed and a line speed in a UTF-8 terminal: the
// seed's screen (the index line natterix screen shows for it) arrives at
// the line's pace, Ctrl-C changes nothing, Ctrl-Z gives the shell back
// until fg, and the end of the input (Ctrl-D) ends the run with status 0.
TEST(LauncherInATerminal, PlaysASeedsScreenAtALineSpeed) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir elsewhere;
  const char* const natterix[] = {NATTERIX_BINARY, "screen", "--utf8", SHIPPED_GRAMMAR, "--seed", "4242", nullptr};
  RunResult seeded = runCommand(elsewhere.path(), "", natterix);
  ASSERT_EQ(seeded.status, 0) << seeded.err;
  // The Shift-JIS bytes up to the second prompt, the banner's included.
  const char* const twoScreens[] = {NATTERIX_BINARY, "screen", "--sjis", "--banner",
                                    SHIPPED_GRAMMAR, "--seed", "4242",   nullptr};
  RunResult shiftJis = runCommand(elsewhere.path(), "\n", twoScreens);
  const double lineSeconds = static_cast<double>(shiftJis.out.size() + shiftJis.err.size()) / 960.0;
  // The first index line, the prompt line's successor.
  std::size_t index = seeded.out.find('\n', seeded.out.find("[Ret/")) + 1;
  const std::string indexLine = seeded.out.substr(index, seeded.out.find('\n', index) - index);
  ASSERT_FALSE(indexLine.empty());

  TmuxSession pane(interactiveShell(elsewhere.path(), "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  const auto typed = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(
      startAndShowABatch(pane, std::string("'") + BUILD_LAUNCHER + "' --shipped-grammar --seed 4242 --baud 9600"));
  // At 960 bytes a second the two screens take their time (a tenth less,
  // for the clock's grain); unpaced they show at once.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
  EXPECT_GT(seconds, 0.9 * lineSeconds) << "the line's pace would take " << lineSeconds << " s";
  EXPECT_NE(pane.screen().find(indexLine), std::string::npos) << indexLine << " not shown:\n" << pane.screen();

  pane.keys({"C-c"});
  ASSERT_NO_FATAL_FAILURE(suspendAndResume(pane, 2, 2));
  pane.keys({"C-d"});
  ASSERT_TRUE(pane.waitFor(statuses(3))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[2], "0") << pane.screen();
  EXPECT_TRUE(eventually(onlyTheShell(pane))) << leftIn(pane);
}

// Runs command at the pane's shell (the status'th shown) and gives the
// file it wrote into dir.
std::string runAtTheShell(TmuxSession& pane, const std::string& command, std::size_t status, const std::string& file) {
  pane.type(command);
  pane.keys({"Enter"});
  EXPECT_TRUE(pane.waitFor(statuses(status))) << pane.screen();
  return readFile(file);
}

// The terminal's settings (stty -g) once the pane's shell has started,
// its second status shown next; empty when it did not start.
std::string settingsAtStart(TmuxSession& pane, const std::string& dir) {
  if (!pane.started() || !pane.waitFor(statuses(1))) return "";
  return runAtTheShell(pane, "stty -g > before", 2, dir + "/before");
}

// Attract mode typed at a shell: it plays by itself (a second prompt comes
// with nothing typed), a key ends it with status 0, the key goes nowhere
// (the shell's next line runs as typed) and the terminal's settings are
// as they were; its recording reads back in asciinema, which plays it.
TEST(AttractInATerminal, PlaysUntilAKeyAndGivesTheTerminalBackAsItWas) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  TmuxSession pane(interactiveShell(dir.path(), "LANG=C.UTF-8"));
  const std::string before = settingsAtStart(pane, dir.path());
  ASSERT_FALSE(before.empty()) << pane.screen();

  pane.type(std::string("'") + BUILD_LAUNCHER + "' --shipped-grammar --attract --seed 4242 --record rec.cast");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  pane.keys({"x"});
  ASSERT_TRUE(pane.waitFor(statuses(3))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[2], "0") << pane.screen();
  EXPECT_TRUE(eventually(onlyTheShell(pane))) << leftIn(pane);
  EXPECT_EQ(runAtTheShell(pane, "stty -g > after", 4, dir.path() + "/after"), before);
  ASSERT_NO_FATAL_FAILURE(expectTheShellReads(pane, 4));

  Cast cast = readCast(readFile(dir.path() + "/rec.cast"));
  ASSERT_TRUE(cast.valid) << cast.error;
  std::string recorded = castText(cast);
  EXPECT_GE(promptsIn(recorded), 2u);
  for (const char* text : {"Velmoran Version 最初", "[Ret/番号]読む", "ｱﾍﾟ"})
    EXPECT_NE(recorded.find(text), std::string::npos) << text << " not recorded:\n" << recorded;
  // asciinema cat reads /dev/tty, so at the pane's shell.
  EXPECT_EQ(runAtTheShell(pane, "asciinema cat rec.cast > cat.txt", 6, dir.path() + "/cat.txt"), recorded);
  EXPECT_EQ(statusesShown(pane.screen())[5], "0") << pane.screen();
  const std::size_t promptsBefore = promptsIn(pane.screen());
  runAtTheShell(pane, "asciinema play -i 0.2 rec.cast", 7, dir.path() + "/rec.cast");
  EXPECT_EQ(statusesShown(pane.screen())[6], "0") << pane.screen();
  EXPECT_GE(promptsIn(pane.screen()), promptsBefore + promptsIn(recorded)) << pane.screen();
}

// --exit-after ends it by itself, at a line speed too, with status 0 and
// the terminal as it was.
TEST(AttractInATerminal, EndsAfterItsTime) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  TmuxSession pane(interactiveShell(dir.path(), "LANG=C.UTF-8"));
  const std::string before = settingsAtStart(pane, dir.path());
  ASSERT_FALSE(before.empty()) << pane.screen();
  const auto typed = std::chrono::steady_clock::now();
  pane.type(std::string("'") + BUILD_LAUNCHER + "' --shipped-grammar --attract --baud 2400 --exit-after 6s");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(3))) << pane.screen();
  EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::seconds(6));
  EXPECT_EQ(statusesShown(pane.screen())[2], "0") << pane.screen();
  EXPECT_GE(promptsIn(pane.screen()), 1u) << pane.screen();
  EXPECT_EQ(runAtTheShell(pane, "stty -g > after", 4, dir.path() + "/after"), before);
  EXPECT_TRUE(eventually(onlyTheShell(pane))) << leftIn(pane);
}

// Two terminals playing one seed at a line speed side by side until their
// time: the same screen, and recordings of the same events at the same
// times, the screen's text and nothing else.
TEST(AttractInATerminal, PlaysTheSameForASeed) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::vector<std::unique_ptr<TmuxSession>> panes;
  for (const char* name : {"one", "two"}) {
    panes.push_back(std::make_unique<TmuxSession>(interactiveShell(dir.path(), "LANG=C.UTF-8")));
    ASSERT_TRUE(panes.back()->started());
    ASSERT_TRUE(panes.back()->waitFor(statuses(1))) << panes.back()->screen();
    panes.back()->type(std::string("'") + BUILD_LAUNCHER +
                       "' --shipped-grammar --attract --seed 4242 --baud 9600 --exit-after 8s --record " + name +
                       ".cast");
  }
  for (auto& pane : panes) pane->keys({"Enter"});
  for (auto& pane : panes) ASSERT_TRUE(pane->waitFor(statuses(2))) << pane->screen();
  // From the banner on: the command lines typed name their files.
  std::vector<std::string> shown;
  for (auto& pane : panes) {
    std::string screen = pane->screen();
    EXPECT_EQ(statusesShown(screen)[1], "0") << screen;
    std::size_t banner = screen.find("Velmoran Version");
    ASSERT_NE(banner, std::string::npos) << screen;
    shown.push_back(screen.substr(banner));
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_GE(promptsIn(shown[0]), 2u) << shown[0];
  Cast one = readCast(readFile(dir.path() + "/one.cast"));
  Cast two = readCast(readFile(dir.path() + "/two.cast"));
  ASSERT_TRUE(one.valid && two.valid) << one.error << two.error;
  ASSERT_EQ(one.events.size(), two.events.size());
  for (std::size_t i = 0; i < one.events.size(); ++i) {
    EXPECT_EQ(one.events[i].time, two.events[i].time) << i;
    EXPECT_EQ(one.events[i].text, two.events[i].text) << i;
  }
  EXPECT_EQ(one.height, TmuxSession::ROWS) << "the terminal's rows";
}

// natterix screen typed at a terminal in a UTF-8 locale: the prompt shows
// before it waits for a line, and the batch in readable Japanese.
TEST(NatterixScreen, ShowsTheScreenInJapaneseInATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(std::string("env LC_ALL=C.UTF-8 ") + NATTERIX_BINARY + " screen " + SOURCE_DIR +
                   "/data/natterix.txt --seed 5; echo \"" + STATUS_MARK + "$?]\"; sleep 60");
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  std::string screen = pane.screen();
  for (const char* text : {"読む", "戻る", SEPARATOR})
    EXPECT_NE(screen.find(text), std::string::npos) << text << ":\n" << screen;
  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor([](const std::string& s) { return !statusesShown(s).empty(); })) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[0], "0") << pane.screen();
}

}   // namespace

namespace {

// natterix build typed at a terminal without -o: the Shift-JIS bytes would
// show as mojibake, so it says why it writes nothing and how to write them.
TEST(NatterixBuild, RefusesToWriteTheDataFileToATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(std::string("env LC_ALL=C.UTF-8 ") + NATTERIX_BINARY + " build " + SOURCE_DIR +
                   "/data/natterix.txt; echo \"" + STATUS_MARK + "$?]\"; sleep 60");
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor([](const std::string& s) { return !statusesShown(s).empty(); })) << pane.screen();
  std::string screen = pane.screen();
  EXPECT_EQ(statusesShown(screen)[0], "2") << screen;
  EXPECT_NE(screen.find("natterix: not writing the Shift-JIS data file to the terminal"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Natterix Data Format"), std::string::npos) << screen;
}

}   // namespace
