// velmoran-gate: the total cap of a line with a word to the caller. An
// engine that holds the cap itself (xinetd's instances, systemd's
// MaxConnections) closes a call over it without a word; set a little
// above ours, it stays the hard stop against a flood, while every call
// under it passes through here first: with a free slot it becomes the
// call's program (velmoran-line and its arguments), which keeps the slot
// until it ends; without one it becomes that program's refusal, one short
// line and the line closed.
// With --log, the call's standard error (where velmoran-line writes its
// log line) is that file, opened for appending, rather than the caller's
// connection that inetd's way makes it.
//   velmoran-gate --slots DIR --max-sessions N [--log FILE] -- COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gate/slots.h"
#include "platform/exit_status.h"

namespace {

constexpr char USAGE[] = "usage: velmoran-gate --slots DIR --max-sessions N [--log FILE] -- COMMAND [ARGUMENT...]\n";
// More is no cap: the engine's limits and the machine's run out first.
constexpr unsigned long SESSIONS_MAX = 100000;

std::optional<unsigned> readCount(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value == 0 || value > SESSIONS_MAX) return std::nullopt;
  return static_cast<unsigned>(value);
}

int wrongUsage(const char* problem) {
  std::fprintf(stderr, "velmoran-gate: %s\n%s", problem, USAGE);
  return EXIT_TROUBLE;
}

}   // namespace

int main(int argc, char** argv) {
  std::string directory;
  std::string log;
  std::optional<unsigned> sessions;
  int at = 1;
  for (; at < argc; ++at) {
    std::string_view name = argv[at];
    if (name == "--") break;
    if (at + 1 == argc) return wrongUsage("an option without its value");
    std::string_view value = argv[++at];
    if (name == "--slots") {
      directory = value;
    } else if (name == "--log") {
      log = value;
    } else if (name == "--max-sessions") {
      sessions = readCount(value);
      if (!sessions) return wrongUsage("--max-sessions takes a number from 1 to 100000");
    } else {
      return wrongUsage("unknown option");
    }
  }
  if (directory.empty() || !sessions) return wrongUsage("--slots and --max-sessions are both needed");
  if (at + 1 >= argc) return wrongUsage("no command after --");
  char** command = argv + at + 1;

  std::string problem;
  if (!log.empty()) {
    int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) problem = log + ": " + std::strerror(errno);
    if (fd > STDERR_FILENO) close(fd);
    if (fd == STDERR_FILENO) fcntl(fd, F_SETFD, 0);
  }
  if (problem.empty() && takeSlot(directory, *sessions, problem) >= 0) {
    execv(command[0], command);
    problem = std::string(command[0]) + ": " + std::strerror(errno);
  }
  // Standard error may be the caller's connection (inetd's way): our own
  // trouble goes to the system's log.
  if (!problem.empty()) syslog(LOG_ERR, "velmoran-gate: %s", problem.c_str());
  std::string refusal = problem.empty()
                            ? "All " + std::to_string(*sessions) + " lines are busy. Please call again later."
                            : std::string("The line is out of order. Please call again later.");
  std::vector<char*> refuse = {command[0], const_cast<char*>("--refuse"), refusal.data(), nullptr};
  execv(command[0], refuse.data());
  syslog(LOG_ERR, "velmoran-gate: %s: %s", command[0], std::strerror(errno));
  return EXIT_TROUBLE;
}
