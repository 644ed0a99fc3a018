// velmoran serve as a host runs it and as callers reach it, on loopback:
// callers over the total cap and over the cap of one address (each from
// an address of 127.0.0.0/8 of its own) told so in one short line and
// hung up on while the others play on, the idle limit for every caller,
// SIGINT and SIGTERM ending every call and leaving no process and no
// file, nc and telnet playing end to end, and wrong command lines.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/live_process.h"
#include "tests/support/loopback_caller.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Bounds that only a fault reaches, on a busy machine: the line opening
// (xinetd starting), a reply of the line (its first question comes after
// a second of waiting for telnet), a call ending.
constexpr auto OPEN_BOUND = seconds(30);
constexpr auto REPLY_BOUND = seconds(15);
constexpr auto END_BOUND = seconds(15);

constexpr char OPEN[] = "the line is open";
constexpr char FIRST_QUESTION[] = "Character set: 1 Shift-JIS, 2 UTF-8? ";
constexpr char BANNER[] = "Velmoran Version";
constexpr char PROMPT[] = "--> ";
constexpr char NO_CARRIER[] = "NO CARRIER";
constexpr char TOTAL_REFUSAL[] = "lines are busy";
constexpr char SOURCE_REFUSAL[] = "Too many calls from your address";

// velmoran serve on a free port of 127.0.0.1, its temporary directory in
// a scratch directory of its own, with the options given; started through
// runAs (setpriv, say) when that is given.
class Serve {
 public:
  explicit Serve(const std::vector<std::string>& options, const std::vector<std::string>& runAs = {}) {
    // Run by root, the calls run as nobody, who must reach the line's
    // temporary directory; run as another user, that user makes it.
    fs::permissions(tmp_.path(), runAs.empty() ? fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec
                                               : fs::perms::all);
    // Another test may take the port between our look and xinetd's bind:
    // then another port.
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = freeLoopbackPort();
      std::vector<std::string> argv = runAs;
      const std::vector<std::string> serve = {
          "env", "TMPDIR=" + tmp_.path(), BUILD_LAUNCHER, "serve", "--listen", "127.0.0.1:" + std::to_string(port_)};
      argv.insert(argv.end(), serve.begin(), serve.end());
      argv.insert(argv.end(), options.begin(), options.end());
      process_ = std::make_unique<LiveProcess>(tmp_.path(), argv);
      if (process_->awaitOutput(OPEN, 1, OPEN_BOUND)) return;
      said_ = process_->err();
      noEngine_ = said_.find("xinetd, which is not installed") != std::string::npos;
      process_.reset();
      if (noEngine_) return;
    }
  }
  bool open() const { return process_ != nullptr; }
  // Whether the launcher found no xinetd to run on.
  bool noEngine() const { return noEngine_; }
  // What the launcher said when it last failed to open the line.
  const std::string& said() const { return said_; }
  int port() const { return port_; }
  LiveProcess& process() { return *process_; }
  const std::string& tmp() const { return tmp_.path(); }
  // The calls' lines running now: xinetd's children that run
  // velmoran-line.
  std::vector<pid_t> lines() const {
    std::vector<pid_t> found;
    for (pid_t engine : childrenOf(process_->pid()))
      for (pid_t call : childrenOf(engine))
        if (executableOf(call) == fs::canonical(BUILD_DIR "/velmoran-line").string()) found.push_back(call);
    return found;
  }

 private:
  ScratchDir tmp_;
  int port_ = -1;
  std::unique_ptr<LiveProcess> process_;
  bool noEngine_ = false;
  std::string said_;
};

#define ASSERT_OPEN(serve)                                                                    \
  if ((serve).noEngine()) GTEST_SKIP() << "xinetd is not installed (apt-get install xinetd)"; \
  ASSERT_TRUE((serve).open()) << (serve).said()

// A bare caller from source answered the line's questions (Shift-JIS,
// no pacing) and got the banner and prompt.
bool playing(LoopbackCaller& caller) {
  return caller.await(FIRST_QUESTION, REPLY_BOUND) && caller.send("1\r\n") && caller.await("bps", REPLY_BOUND) &&
         caller.send("\r\n") && caller.await(BANNER, REPLY_BOUND) && caller.await(PROMPT, REPLY_BOUND);
}

// One short line, then the line closes.
void expectRefused(LoopbackCaller& caller, const char* refusal) {
  ASSERT_TRUE(caller.connected());
  EXPECT_TRUE(caller.awaitClose(END_BOUND)) << caller.received();
  EXPECT_NE(caller.received().find(refusal), std::string::npos) << caller.received();
  EXPECT_LT(caller.received().size(), 80u) << caller.received();
  EXPECT_EQ(caller.received().find('\n'), caller.received().size() - 1) << caller.received();
}

// A caller at the prompt takes a batch, then "." ends the call.
void expectPlaysOnThenEnds(LoopbackCaller& caller) {
  std::size_t before = caller.received().size();
  ASSERT_TRUE(caller.send("\r\n"));
  EXPECT_TRUE(caller.await("-------", REPLY_BOUND));
  EXPECT_GT(caller.received().size(), before);
  ASSERT_TRUE(caller.send(".\r\n"));
  EXPECT_TRUE(caller.await(NO_CARRIER, REPLY_BOUND)) << caller.received();
  EXPECT_TRUE(caller.awaitClose(END_BOUND));
}

// Waits at most bound for all but left of the calls' lines to have ended.
bool linesEnd(const Serve& serve, std::size_t left, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (serve.lines().size() > left) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

TEST(ServeTest, CallersOverTheCapsAreToldAndClosedWhileTheOthersPlay) {
  Serve serve({"--max-sessions", "3", "--per-source", "2"});
  ASSERT_OPEN(serve);
  LoopbackCaller first("127.0.0.2", serve.port()), second("127.0.0.2", serve.port());
  ASSERT_TRUE(playing(first));
  ASSERT_TRUE(playing(second));
  // A third call from the same address, while the total has room.
  LoopbackCaller third("127.0.0.2", serve.port());
  expectRefused(third, SOURCE_REFUSAL);
  LoopbackCaller other("127.0.0.3", serve.port());
  ASSERT_TRUE(playing(other));
  // The total is reached: the next is refused, from any address.
  for (const char* source : {"127.0.0.4", "127.0.0.5"}) {
    LoopbackCaller over(source, serve.port());
    expectRefused(over, TOTAL_REFUSAL);
  }
  expectPlaysOnThenEnds(first);
  expectPlaysOnThenEnds(other);
  // Their places are free again once their lines have ended.
  ASSERT_TRUE(linesEnd(serve, 1, END_BOUND));
  LoopbackCaller later("127.0.0.4", serve.port()), again("127.0.0.2", serve.port());
  EXPECT_TRUE(playing(later)) << later.received();
  EXPECT_TRUE(playing(again)) << again.received();
  expectPlaysOnThenEnds(second);
}

TEST(ServeTest, IdleCallerIsHungUpOnAfterTheIdleTime) {
  Serve serve({"--idle", "4"});
  ASSERT_OPEN(serve);
  LoopbackCaller caller("127.0.0.2", serve.port());
  ASSERT_TRUE(playing(caller)) << caller.received();
  auto began = std::chrono::steady_clock::now();
  EXPECT_TRUE(caller.await(NO_CARRIER, seconds(4) + END_BOUND)) << caller.received();
  EXPECT_TRUE(caller.awaitClose(END_BOUND));
  EXPECT_GE(std::chrono::steady_clock::now() - began, seconds(3));
}

TEST(ServeTest, SigintAndSigtermEndEveryCallAndLeaveNothing) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    Serve serve({});
    ASSERT_OPEN(serve);
    LoopbackCaller first("127.0.0.2", serve.port()), second("127.0.0.3", serve.port());
    ASSERT_TRUE(playing(first));
    ASSERT_TRUE(playing(second));
    // Each line and the program it runs.
    std::vector<pid_t> calls = serve.lines();
    ASSERT_EQ(calls.size(), 2u);
    for (pid_t line : std::vector<pid_t>(calls))
      for (pid_t program : childrenOf(line)) calls.push_back(program);
    ASSERT_EQ(calls.size(), 4u);

    ASSERT_EQ(kill(serve.process().pid(), signal), 0);
    std::optional<int> status = serve.process().waitFor(END_BOUND);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << serve.process().err();
    for (LoopbackCaller* caller : {&first, &second}) {
      EXPECT_TRUE(caller->awaitClose(END_BOUND));
      EXPECT_NE(caller->received().find(NO_CARRIER), std::string::npos);
    }
    for (pid_t left : calls) EXPECT_FALSE(isRunning(left)) << left << " " << executableOf(left);
    EXPECT_TRUE(sessionEnds(serve.process().pid(), END_BOUND));
    EXPECT_TRUE(fs::is_empty(serve.tmp())) << "the temporary directory is left";
    // Nothing listens there any more.
    LoopbackCaller late("127.0.0.2", serve.port());
    EXPECT_FALSE(late.connected());
  }
}

// The clients a person would use, on pipes, answering the line's
// questions (UTF-8, no pacing; telnet's offers settle neither here): nc
// sends what is typed as it is, a line ended by LF alone; telnet
// negotiates, and ends a line with CR LF. "." ends the call: the line
// says NO CARRIER and hangs up (telnet says so; nc, still reading its
// input, stays).
TEST(ServeTest, NcAndTelnetPlay) {
  Serve serve({"--seed", "7"});
  ASSERT_OPEN(serve);
  std::string port = std::to_string(serve.port());
  for (const char* client : {"nc", "telnet"}) {
    SCOPED_TRACE(client);
    LiveProcess caller(serve.tmp(), {client, "127.0.0.1", port});
    ASSERT_TRUE(caller.awaitOutput(FIRST_QUESTION, 1, REPLY_BOUND)) << caller.out();
    caller.send("2\n");
    ASSERT_TRUE(caller.awaitOutput("bps", 1, REPLY_BOUND)) << caller.out();
    caller.send("\n");
    EXPECT_TRUE(caller.awaitOutput(BANNER, 1, REPLY_BOUND)) << caller.out();
    // UTF-8: the banner's Japanese, converted.
    EXPECT_TRUE(caller.awaitOutput("最初", 1, REPLY_BOUND)) << caller.out();
    EXPECT_TRUE(caller.awaitOutput(PROMPT, 1, REPLY_BOUND)) << caller.out();
    caller.send("\n");
    EXPECT_TRUE(caller.awaitOutput(PROMPT, 2, REPLY_BOUND)) << caller.out();
    caller.send(".\n");
    EXPECT_TRUE(caller.awaitOutput(NO_CARRIER, 1, REPLY_BOUND)) << caller.out();
    EXPECT_TRUE(linesEnd(serve, 0, END_BOUND));
    if (std::string(client) == "telnet") {
      EXPECT_TRUE(caller.waitFor(END_BOUND)) << "telnet is still connected";
      EXPECT_NE(caller.err().find("Connection closed by foreign host"), std::string::npos) << caller.err();
    }
  }
}

// Unless told, the line is on 127.0.0.1:2323 alone, not on every address:
// another address of the loopback network finds nothing there. Skipped
// when something else holds port 2323.
TEST(ServeTest, DefaultAddressIsLoopbackPort2323Only) {
  ScratchDir tmp;
  fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  LiveProcess serve(tmp.path(), {"env", "TMPDIR=" + tmp.path(), BUILD_LAUNCHER, "serve"});
  if (!serve.awaitOutput(OPEN, 1, OPEN_BOUND)) {
    if (serve.err().find("xinetd, which is not installed") != std::string::npos) GTEST_SKIP() << serve.err();
    ASSERT_NE(serve.err().find("xinetd did not open 127.0.0.1:2323"), std::string::npos) << serve.err();
    GTEST_SKIP() << "port 2323 of 127.0.0.1 is taken: " << serve.err();
  }
  EXPECT_NE(serve.out().find("open at 127.0.0.1:2323 "), std::string::npos) << serve.out();
  LoopbackCaller there("127.0.0.1", 2323);
  EXPECT_TRUE(there.connected());
  LoopbackCaller elsewhere("127.0.0.1", 2323, "127.0.0.2");
  EXPECT_FALSE(elsewhere.connected());
  ASSERT_EQ(kill(serve.pid(), SIGTERM), 0);
  EXPECT_TRUE(serve.waitFor(END_BOUND));
}

// Started by an ordinary user, xinetd and the calls run as that user. Run
// as root, the test is nobody; run as anyone else, the tests above are
// this already.
TEST(ServeTest, OrdinaryUserServes) {
  if (getuid() != 0) GTEST_SKIP() << "not root: every other test serves as an ordinary user";
  passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::vector<std::string> asNobody = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                       "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
  std::string reach = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                      " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups test -x " BUILD_LAUNCHER;
  if (std::system(reach.c_str()) != 0) GTEST_SKIP() << "nobody cannot reach this build directory";
  Serve serve({}, asNobody);
  ASSERT_OPEN(serve);
  LoopbackCaller caller("127.0.0.2", serve.port());
  ASSERT_TRUE(playing(caller)) << caller.received();
  std::vector<pid_t> lines = serve.lines();
  ASSERT_EQ(lines.size(), 1u);
  for (pid_t process : {serve.process().pid(), lines[0]}) {
    struct stat owner {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(process)).c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, nobody->pw_uid) << process;
  }
  expectPlaysOnThenEnds(caller);
  ASSERT_EQ(kill(serve.process().pid(), SIGTERM), 0);
  std::optional<int> status = serve.process().waitFor(END_BOUND);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(fs::is_empty(serve.tmp()));
}

// A port that another line holds: xinetd's reason, status 2, and nothing
// of the second try left, neither xinetd nor its log's reader nor files.
TEST(ServeTest, PortTakenIsToldAndLeavesNothing) {
  Serve first({});
  ASSERT_OPEN(first);
  ScratchDir tmp;
  fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  LiveProcess second(tmp.path(), {"env", "TMPDIR=" + tmp.path(), BUILD_LAUNCHER, "serve", "--listen",
                                  "127.0.0.1:" + std::to_string(first.port())});
  std::optional<int> status = second.waitFor(OPEN_BOUND);
  ASSERT_TRUE(status) << second.out();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
  EXPECT_NE(second.err().find("Address already in use"), std::string::npos) << second.err();
  EXPECT_NE(second.err().find("xinetd did not open 127.0.0.1:" + std::to_string(first.port())), std::string::npos)
      << second.err();
  EXPECT_TRUE(sessionEnds(second.pid(), END_BOUND));
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  // The first plays on.
  LoopbackCaller caller("127.0.0.2", first.port());
  EXPECT_TRUE(playing(caller)) << caller.received();
}

TEST(ServeTest, WrongCommandLinesAreRefusedBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> options;
    const char* said;
  };
  const Case cases[] = {
      {{"--listen", "2323"}, "--listen takes HOST:PORT"},
      {{"--listen", "127.0.0.1:0"}, "--listen takes HOST:PORT"},
      {{"--listen", "127.0.0.1:65536"}, "--listen takes HOST:PORT"},
      {{"--listen", ":2323"}, "--listen takes HOST:PORT"},
      {{"--max-sessions", "0"}, "--max-sessions takes"},
      {{"--max-sessions", "3", "--per-source", "4"}, "--per-source takes a number from 1 to 3"},
      {{"--idle", "1"}, "--idle takes"},
      {{"--seed", "65536"}, "--seed takes"},
      {{"--idle"}, "--idle needs a value"},
      {{"--baud", "2400"}, "unknown argument to serve: --baud"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::vector<std::string> argv = {BUILD_LAUNCHER, "serve"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    LiveProcess serve(dir.path(), argv);
    std::optional<int> status = serve.waitFor(END_BOUND);
    ASSERT_TRUE(status) << c.said;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << c.said;
    EXPECT_NE(serve.err().find(c.said), std::string::npos) << serve.err();
  }
}

}   // namespace
