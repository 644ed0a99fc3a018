// make run as a person uses it: typed at an interactive shell in a terminal
// (a tmux pane), Enter shows a batch in readable Japanese, Ctrl-C at the
// prompt changes nothing, and "." ends the run with status 0. Skipped where
// tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace {

constexpr int PANE_COLUMNS = 100;
constexpr int PANE_ROWS = 50;
// Only a hang takes this long; make may have to check the build first.
constexpr auto HANG_TIMEOUT = std::chrono::seconds(60);
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(100);
constexpr char PROMPT[] = "--> ";
constexpr char SEPARATOR[] = "--------------------------";
// The shell prints the status of the last command before each of its
// prompts, marked so.
constexpr char STATUS_MARK[] = "[shell status: ";

bool tmuxInstalled() {
  const char* const argv[] = {"tmux", "-V", nullptr};
  ScratchDir dir;
  return runCommand(dir.path(), "", argv).status == 0;
}

// A tmux server of our own (its socket in a scratch directory, no user
// configuration), with one detached session running command.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& command) : socket_(dir_.path() + "/tmux.sock") {
    std::string columns = std::to_string(PANE_COLUMNS);
    std::string rows = std::to_string(PANE_ROWS);
    started_ = tmux({"new-session", "-d", "-x", columns.c_str(), "-y", rows.c_str(), command.c_str()}).status == 0;
  }
  ~TmuxSession() { tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  void keys(std::initializer_list<const char*> names) {
    std::vector<const char*> args{"send-keys"};
    args.insert(args.end(), names);
    tmux(args);
  }
  void type(const std::string& text) { tmux({"send-keys", "-l", text.c_str()}); }
  // Everything the pane has shown, its history included, wrapped lines
  // joined.
  std::string screen() { return tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-"}).out; }
  // Waits until done(screen) holds; false after HANG_TIMEOUT.
  bool waitFor(const std::function<bool(const std::string&)>& done) {
    auto deadline = std::chrono::steady_clock::now() + HANG_TIMEOUT;
    while (!done(screen())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
  }

 private:
  RunResult tmux(std::vector<const char*> args) {
    std::vector<const char*> argv{"tmux", "-u", "-f", "/dev/null", "-S", socket_.c_str()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    return runCommand(dir_.path(), "", argv.data());
  }

  ScratchDir dir_;
  std::string socket_;
  bool started_ = false;
};

// Lines that begin with the input prompt: one for each time the forum
// waited for a command.
int promptsShown(const std::string& screen) {
  int count = 0;
  for (std::size_t at = 0; (at = screen.find(PROMPT, at)) != std::string::npos; at += sizeof PROMPT - 1)
    if (at == 0 || screen[at - 1] == '\n') ++count;
  return count;
}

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

TEST(MakeRun, ShowsTheForumInJapaneseInATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  // An interactive shell, as in a terminal window, without the user's
  // start-up files or history, and without the settings of an outer make
  // (when make test runs this).
  TmuxSession pane(std::string("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL HISTFILE= 'PROMPT_COMMAND=echo \"") +
                   STATUS_MARK + "$?]\"' bash --norc --noprofile -i");
  ASSERT_TRUE(pane.started());
  auto statuses = [](std::size_t n) { return [n](const std::string& s) { return statusesShown(s).size() >= n; }; };
  auto prompts = [](int n) { return [n](const std::string& s) { return promptsShown(s) >= n; }; };
  ASSERT_TRUE(pane.waitFor(statuses(1))) << pane.screen();
  // The run's Makefile and build directory are this build's.
  pane.type(std::string("make -s --no-print-directory -C ") + SOURCE_DIR + " run BUILD=" + BUILD_DIR);
  pane.keys({"Enter"});

  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  std::string screen = pane.screen();
  for (const char* text : {"読む", "戻る", "読まない", "書く", SEPARATOR})
    EXPECT_NE(screen.find(text), std::string::npos) << text << " not shown:\n" << screen;

  // Ctrl-C at the prompt: nothing happens, and "l" still lists.
  pane.keys({"C-c"});
  pane.keys({"l", "Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(3))) << pane.screen();

  // A make that saw the Ctrl-C dies of it once the run ends: status 130.
  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor(statuses(2))) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[1], "0") << pane.screen();
}

// natterix screen typed at a terminal in a UTF-8 locale: the prompt shows
// before it waits for a line, and the batch in readable Japanese.
TEST(NatterixScreen, ShowsTheScreenInJapaneseInATerminal) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(std::string("env LC_ALL=C.UTF-8 ") + NATTERIX_BINARY + " screen " + SOURCE_DIR +
                   "/data/natterix.txt --seed 5; echo \"" + STATUS_MARK + "$?]\"; sleep 60");
  ASSERT_TRUE(pane.started());
  auto prompts = [](int n) { return [n](const std::string& s) { return promptsShown(s) >= n; }; };
  ASSERT_TRUE(pane.waitFor(prompts(1))) << pane.screen();
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(prompts(2))) << pane.screen();
  std::string screen = pane.screen();
  for (const char* text : {"読む", "戻る", SEPARATOR}) EXPECT_NE(screen.find(text), std::string::npos) << text << ":\n" << screen;
  pane.keys({".", "Enter"});
  ASSERT_TRUE(pane.waitFor([](const std::string& s) { return !statusesShown(s).empty(); })) << pane.screen();
  EXPECT_EQ(statusesShown(pane.screen())[0], "0") << pane.screen();
}

}  // namespace
