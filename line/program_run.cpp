/*
 * Starts the program in a fresh directory behind two pipes, and later ends it and clears up. start
 * fills the members step by step, so after a failure the destructor releases just what was made.
 * The child is killed and reaped before its directory goes, and cleared members make a second
 * release do nothing.
 */
#include "line/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr char DATA_FILE[] = "Natterix.dat";
// Enough descriptors for the program's three and its grammar, and for
// natterix screen's.
constexpr rlim_t DESCRIPTORS = 16;

void setLimit(int resource, rlim_t value) {
  rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(const ProgramSetup& setup, const std::string& dir, int in, int out, char* const* argv) {
  // Should the line itself be killed, so is the program.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  close_range(3, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored signals stay ignored through exec, and main ignores SIGPIPE and SIGINT, so
  // dispositions go back to their defaults here.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  // The program ignores Ctrl-C itself; nothing of ours sends it.
  if (chdir(dir.c_str()) != 0) _exit(127);
  if (setup.memoryBytes != 0) setLimit(RLIMIT_AS, setup.memoryBytes);
  setLimit(RLIMIT_CPU, setup.cpuSeconds);
  // No regular file can grow; writing to the output pipe is not affected.
  setLimit(RLIMIT_FSIZE, 0);
  setLimit(RLIMIT_CORE, 0);
  setLimit(RLIMIT_NOFILE, DESCRIPTORS);
  // The program takes no environment; natterix screen, given every
  // choice on its command line, needs none either.
  char* const noEnvironment[] = {nullptr};
  execve(argv[0], argv, noEnvironment);
  _exit(127);
}

}   // namespace

ProgramRun::~ProgramRun() {
  kill();
  closeInput();
  closeOutput();
  removeDirectory();
}

bool ProgramRun::start(const ProgramSetup& setup) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/velmoran-line.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  dir_ = pattern;
  std::string data = dir_ + "/" + DATA_FILE;
  if (symlink(setup.grammar.c_str(), data.c_str()) != 0) return false;

  // Declared outside the branch because words keeps a pointer into it until the child runs. The
  // whole list is built before fork, since the child must not allocate.
  std::string seed = setup.seed ? std::to_string(*setup.seed) : std::string();
  std::vector<const char*> words;
  if (setup.seed) {
    words = {setup.natterix.c_str(), "screen", "--sjis", "--encoding", "sjis", "--banner", "--seed",
             seed.c_str(),           "--",     DATA_FILE};
  } else {
    words = {setup.program.c_str()};
  }
  words.push_back(nullptr);

  int toProgram[2], fromProgram[2];
  if (pipe2(toProgram, O_CLOEXEC) != 0) return false;
  if (pipe2(fromProgram, O_CLOEXEC) != 0) {
    close(toProgram[0]);
    close(toProgram[1]);
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) becomeProgram(setup, dir_, toProgram[0], fromProgram[1], const_cast<char* const*>(words.data()));
  int saved = errno;
  close(toProgram[0]);
  close(fromProgram[1]);
  input_ = toProgram[1];
  output_ = fromProgram[0];
  if (pid_ < 0) {
    errno = saved;
    return false;
  }
  // Only the line's ends stop blocking; the program's ends are separate open files and still
  // block.
  fcntl(input_, F_SETFL, O_NONBLOCK);
  fcntl(output_, F_SETFL, O_NONBLOCK);
  return true;
}

void ProgramRun::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void ProgramRun::closeOutput() {
  if (output_ >= 0) close(output_);
  output_ = -1;
}

void ProgramRun::kill() {
  // Guards the call below as well: a pid of 0 or -1 would signal a whole process group or nearly
  // every process.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

int ProgramRun::wait() {
  if (pid_ <= 0) return 0;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // The raw status from waitpid, to be taken apart with WIFEXITED and its kin; 0 also comes back
  // when there was no child to wait for.
  return status;
}

void ProgramRun::removeDirectory() {
  if (dir_.empty()) return;
  // Removes the link, not the grammar it points to; rmdir needs the directory empty.
  unlink((dir_ + "/" + DATA_FILE).c_str());
  rmdir(dir_.c_str());
  dir_.clear();
}
