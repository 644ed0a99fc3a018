/*
 * Starts a command on two pipes in a session of its own, and reads /proc to tell what that session
 * and other processes are doing. Output gathers in out_ only while awaitOutput or readFor runs,
 * both through readSomeBy, so a command that writes much can block between those calls. The
 * lookups scan /proc afresh each time and parse each process's stat, so a process may vanish
 * between two steps, and they then skip it or give an empty answer. The command stays a zombie in
 * its session until waitFor or the destructor reaps it.
 */
#include "tests/support/live_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often waitFor looks whether the command has ended.
constexpr std::chrono::milliseconds REAP_INTERVAL{2};

// A deadline that has passed gives zero, since poll would take a negative timeout as no limit.
std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

// The content of a file under /proc/PID; empty when the process has gone,
// which it may do while it is read.
std::string readProcFile(pid_t pid, const char* name) {
  std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A read that fails partway drops what came before it, so callers get no half file.
      content.clear();
      break;
    }
    content.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return content;
}

struct ProcessStat {
  char state;
  pid_t parent;
  pid_t session;
};

std::optional<ProcessStat> statOf(pid_t pid) {
  // pid (comm) state ppid pgrp session ...; comm may hold blanks and
  // parentheses, so the fields are counted from the last ')'.
  std::string stat = readProcFile(pid, "stat");
  // For "7 (a) b) S 1 7 7" the last ')' is the one after b, which leaves "S 1 7 7": state S,
  // parent 1, group 7, session 7.
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  long parent = 0, group = 0, session = 0;
  if (!(fields >> state >> parent >> group >> session)) return std::nullopt;
  return ProcessStat{state.empty() ? '?' : state[0], static_cast<pid_t>(parent), static_cast<pid_t>(session)};
}

int countOf(std::string_view text, std::string_view in) {
  int count = 0;
  // Matches do not overlap: "aa" in "aaaa" counts 2.
  for (std::size_t at = in.find(text); at != std::string_view::npos; at = in.find(text, at + text.size())) ++count;
  return count;
}

}   // namespace

// Meant for the child between fork and exec: exec resets caught signals by itself, but ignored
// ones and the signal mask pass on to the new program. The system refuses to change SIGKILL and
// SIGSTOP, and those calls simply have no effect.
void restoreDefaultSignals() {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

LiveProcess::LiveProcess(const std::string& dir, const std::vector<std::string>& argv) {
  // A command that stops reading must not end the test as it writes.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::string errPath = io_.path() + "/stderr";
  int in[2], out[2];
  // Close-on-exec keeps the pipe ends out of the command. If it held the write end of its own
  // input, it would never read an end of file there.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    restoreDefaultSignals();
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failure in the child shows as exit status 127, the same as when execvp cannot start the
    // command.
    if (err < 0 || setsid() < 0 || chdir(dir.c_str()) != 0) _exit(127);
    // Copies made by dup2 do not carry close-on-exec, so these stay open in the command.
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent gives up the child's ends. While it held out[1], reading the output would never
  // come to an end.
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  outFd_ = out[0];
}

LiveProcess::~LiveProcess() {
  // Once waitFor has reaped the command there is nothing left to wait for. Otherwise the kill must
  // come first, because the wait after it has no bound.
  if (!status_) {
    for (pid_t left : sessionProcesses(pid_)) kill(left, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (outFd_ >= 0) close(outFd_);
}

bool LiveProcess::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The pipe may take only part of the bytes, so the loop goes on from done. With SIGPIPE
    // ignored, a closed pipe makes write return -1 and send return false.
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool LiveProcess::readSomeBy(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (outFd_ < 0) return false;
    pollfd ready{outFd_, POLLIN, 0};
    int waited = poll(&ready, 1, static_cast<int>(leftUntil(deadline).count()));
    // Goes round with the time that is left, not the whole bound again.
    if (waited < 0 && errno == EINTR) continue;
    if (waited <= 0) return false;
    char chunk[4096];
    ssize_t n = read(outFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of output or a read error closes the pipe, and outFd_ at -1 makes later calls return
    // false without polling.
    if (n <= 0) {
      close(outFd_);
      outFd_ = -1;
      return false;
    }
    out_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

bool LiveProcess::awaitOutput(std::string_view text, int times, std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  // Output read by earlier calls counts too, so to wait for one more occurrence a test must raise
  // times.
  while (countOf(text, out_) < times)
    if (!readSomeBy(deadline)) return false;
  return true;
}

void LiveProcess::readFor(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (readSomeBy(deadline)) {
  }
}

std::string LiveProcess::err() const { return readFile(io_.path() + "/stderr"); }

std::optional<int> LiveProcess::waitFor(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (!status_) {
    int status = 0;
    // Only the first success stores a status; later calls return the stored one, as a reaped
    // process cannot be waited for twice.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
    } else if (Clock::now() >= deadline) {
      break;
    } else {
      // The sleep is cut to the time left, so with 1 ms to go it lasts at most 1 ms and not 2.
      std::this_thread::sleep_for(std::min(REAP_INTERVAL, leftUntil(deadline)));
    }
  }
  return status_;
}

namespace {

// The processes whose stat satisfies wanted.
template <typename Wanted>
std::vector<pid_t> processesWhere(Wanted wanted) {
  std::vector<pid_t> found;
  std::error_code error;
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Process directories have names of digits only; this passes over entries such as "self" and
    // keeps stoi from throwing.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = std::stoi(name);
    std::optional<ProcessStat> stat = statOf(pid);
    // A process that went after its directory was listed has no stat and is left out.
    if (stat && wanted(*stat)) found.push_back(pid);
  }
  return found;
}

}   // namespace

std::vector<pid_t> sessionProcesses(pid_t session) {
  return processesWhere([session](const ProcessStat& stat) { return stat.session == session; });
}

// Zombies count as members, so the session of a LiveProcess does not end before its command has
// been reaped: call waitFor first.
bool sessionEnds(pid_t session, std::chrono::milliseconds bound) {
  Clock::time_point deadline = Clock::now() + bound;
  while (!sessionProcesses(session).empty()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string describeSession(pid_t session) {
  std::string table;
  for (pid_t pid : sessionProcesses(session)) {
    std::optional<ProcessStat> stat = statOf(pid);
    // The process may have gone since sessionProcesses listed it.
    if (!stat) continue;
    table += std::to_string(pid) + " " + std::to_string(stat->parent) + " " + stat->state;
    for (const std::string& word : commandLineOf(pid)) table += " " + word;
    table += "\n";
  }
  return table;
}

std::vector<pid_t> childrenOf(pid_t parent) {
  return processesWhere([parent](const ProcessStat& stat) { return stat.parent == parent; });
}

// A stopped process (state T) counts as running.
bool isRunning(pid_t pid) {
  std::optional<ProcessStat> stat = statOf(pid);
  return stat && stat->state != 'Z';
}

pid_t parentOf(pid_t pid) {
  std::optional<ProcessStat> stat = statOf(pid);
  return stat ? stat->parent : -1;
}

std::string executableOf(pid_t pid) {
  std::error_code error;
  fs::path file = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return error ? std::string() : file.string();
}

std::vector<std::string> commandLineOf(pid_t pid) {
  std::string words = readProcFile(pid, "cmdline");
  std::vector<std::string> line;
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find('\0', at);
    // A last word without a closing zero byte still counts, up to the end of the content.
    if (end == std::string::npos) end = words.size();
    line.push_back(words.substr(at, end - at));
    // Steps over the zero byte, so "ls\0-l\0" gives "ls" and "-l", and an empty argument gives an
    // empty word.
    at = end + 1;
  }
  return line;
}

std::uint64_t ignoredSignals(pid_t pid) {
  std::istringstream status(readProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
  return 0;
}
