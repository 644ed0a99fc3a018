/*
 * Drives a terminal by running a separate tmux client for each operation, all through tmux(),
 * which finds the same server by its socket. The socket lies in dir_, so dir_ must be constructed
 * before socket_; the destructor stops the server before the members, and with them the directory,
 * go away.
 */
#include "tests/support/tmux_session.h"

#include <thread>

namespace {
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(100);
}

bool tmuxInstalled() {
  const char* const argv[] = {"tmux", "-V", nullptr};
  ScratchDir dir;
  return runCommand(dir.path(), "", argv).status == 0;
}

TmuxSession::TmuxSession(const std::string& command) : socket_(dir_.path() + "/tmux.sock") {
  // Named strings, because the argument list holds only their c_str pointers until tmux() returns.
  std::string columns = std::to_string(COLUMNS);
  std::string rows = std::to_string(ROWS);
  started_ = tmux({"new-session", "-d", "-x", columns.c_str(), "-y", rows.c_str(), command.c_str()}).status == 0;
}

TmuxSession::~TmuxSession() { tmux({"kill-server"}); }

void TmuxSession::keys(std::initializer_list<const char*> names) {
  std::vector<const char*> args{"send-keys"};
  args.insert(args.end(), names);
  tmux(args);
}

// With -l tmux takes the text literally, so "Enter" is typed as five letters.
void TmuxSession::type(const std::string& text) { tmux({"send-keys", "-l", text.c_str()}); }

std::string TmuxSession::screen() { return tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-"}).out; }

// std::stol throws when tmux prints no number.
pid_t TmuxSession::shell() { return static_cast<pid_t>(std::stol(tmux({"display-message", "-p", "#{pane_pid}"}).out)); }

bool TmuxSession::waitFor(const std::function<bool(const std::string&)>& done) {
  auto deadline = std::chrono::steady_clock::now() + HANG_TIMEOUT;
  // The screen is tested before the clock, so done runs at least once.
  while (!done(screen())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return true;
}

RunResult TmuxSession::tmux(std::vector<const char*> args) {
  std::vector<const char*> argv{"tmux", "-u", "-f", "/dev/null", "-S", socket_.c_str()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  return runCommand(dir_.path(), "", argv.data());
}
