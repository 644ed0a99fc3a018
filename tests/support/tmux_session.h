// A terminal for a test, as a person has one: a tmux server of our own
// (its socket in a scratch directory, no user configuration) with one
// detached session of 100 x 50 running a command, keys typed into it and
// its screen read back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

// Whether tmux can be run here (tests that need it are skipped without).
bool tmuxInstalled();

class TmuxSession {
 public:
  static constexpr int COLUMNS = 100;
  static constexpr int ROWS = 50;
  // Only a hang takes this long.
  static constexpr std::chrono::seconds HANG_TIMEOUT{60};

  explicit TmuxSession(const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // Keys by tmux's names ("Enter", "C-c"), and text typed as it is.
  void keys(std::initializer_list<const char*> names);
  void type(const std::string& text);
  // Everything the pane has shown, its history included, wrapped lines
  // joined.
  std::string screen();
  // The process the pane runs: its session's leader.
  pid_t shell();
  // Waits until done(screen) holds; false after HANG_TIMEOUT.
  bool waitFor(const std::function<bool(const std::string&)>& done);

 private:
  RunResult tmux(std::vector<const char*> args);

  ScratchDir dir_;
  std::string socket_;
  bool started_ = false;
};
