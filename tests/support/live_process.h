// A command that a test acts on while it runs: started in a session of its
// own on pipes, its output read as it comes within a time bound, signals
// sent to it, and the processes of its session looked up in /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_dir.h"

// Sets every signal to its default action and unblocks them all: for a
// child about to start a program, whatever the test process has changed
// for itself.
void restoreDefaultSignals();

class LiveProcess {
 public:
  // Starts argv (argv[0] searched in PATH) in dir, in a new session
  // without a terminal, so that every process it starts can be found by
  // its session. Standard input and output are pipes; standard error goes
  // to a file.
  LiveProcess(const std::string& dir, const std::vector<std::string>& argv);
  // Kills whatever the session still holds and reaps the command.
  ~LiveProcess();
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  // The command's process ID, which is its session's ID too.
  pid_t pid() const { return pid_; }
  // Writes bytes to its standard input; false when it no longer reads.
  bool send(const std::string& bytes);
  // Reads its standard output until text has come times times in all, or
  // bound has passed, or the output ends. True when it has come.
  bool awaitOutput(std::string_view text, int times, std::chrono::milliseconds bound);
  // Reads its standard output as it comes for bound, or until it ends.
  void readFor(std::chrono::milliseconds bound);
  // Its standard output so far, and its standard error.
  const std::string& out() const { return out_; }
  std::string err() const;
  // Waits at most bound for the command to end: its wait status, as
  // waitpid gives it, or none while it still runs.
  std::optional<int> waitFor(std::chrono::milliseconds bound);

 private:
  // Reads what has come, waiting for it until deadline: false when nothing
  // came by then, or the output has ended.
  bool readSomeBy(std::chrono::steady_clock::time_point deadline);

  ScratchDir io_;
  pid_t pid_ = -1;
  int in_ = -1;
  int outFd_ = -1;
  std::string out_;
  std::optional<int> status_;
};

// The processes of session, zombies included, from /proc.
std::vector<pid_t> sessionProcesses(pid_t session);
// Waits at most bound for session to hold no process: true once it holds
// none.
bool sessionEnds(pid_t session, std::chrono::milliseconds bound);
// The children of parent, zombies included, from /proc.
std::vector<pid_t> childrenOf(pid_t parent);
// Whether pid runs: it exists and is no zombie.
bool isRunning(pid_t pid);
// The parent of pid; -1 when it cannot be told (the process has gone).
pid_t parentOf(pid_t pid);
// The file that pid runs, with every symbolic link resolved; empty when it
// cannot be told (the process has ended).
std::string executableOf(pid_t pid);
// The command line of pid, a word an argument; empty when it cannot be
// told.
std::vector<std::string> commandLineOf(pid_t pid);
// The signals that pid ignores, bit n - 1 for signal n; 0 when it cannot
// be told.
std::uint64_t ignoredSignals(pid_t pid);
// The processes of session, a line each (process ID, parent, state as ps
// shows it, command line), for a failure's message: what was left, and
// whether it was stopped (T), waiting (S) or a zombie (Z).
std::string describeSession(pid_t session);
