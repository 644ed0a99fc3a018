/*
 * Runs a command to its end with its standard streams in files of a scratch directory, then
 * returns its status and output. The other run functions only build an argument list for
 * runCommand. Since files stand in for pipes, a command with much output cannot block on an unread
 * pipe. The wait has no bound, so a command that never ends holds up the test.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "app/screen.h"
#include "tests/support/scratch_dir.h"

RunResult runCommand(const std::string& dir, const std::string& input, const char* const* argv) {
  ScratchDir io;
  std::string inPath = io.write("stdin", input);
  std::string outPath = io.path() + "/stdout";
  std::string errPath = io.path() + "/stderr";
  pid_t child = fork();
  if (child == 0) {
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  RunResult result;
  int status = 0;
  waitpid(child, &status, 0);
  // A command killed by a signal reports 128 plus its number, as a shell does: SIGKILL, 9, gives
  // 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

RunResult runCommand(const std::string& dir, const std::string& input, const std::vector<std::string>& argv) {
  std::vector<const char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);
  return runCommand(dir, input, pointers.data());
}

RunResult runProgram(const std::string& dir, const std::string& input) {
  const char* const argv[] = {VELMORAN_BINARY, nullptr};
  return runCommand(dir, input, argv);
}

// env takes the leading NAME=value words as settings and runs the first other word. So the words
// of through, if any, come before the binary and must form a command that starts it.
RunResult runNatterix(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                      const std::vector<std::string>& environment, const std::vector<std::string>& through) {
  std::vector<const char*> argv{"env"};
  for (const std::string& a : environment) argv.push_back(a.c_str());
  for (const std::string& a : through) argv.push_back(a.c_str());
  argv.push_back(NATTERIX_BINARY);
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return runCommand(dir, input, argv.data());
}

// Reads a byte at a time, so nothing after the prompt is taken from fd. Only bytes read by this
// call are compared, so a prompt already in seen does not count. On end of input or an error, seen
// keeps what came.
bool waitForPrompt(int fd, std::string& seen) {
  const std::size_t from = seen.size();
  for (char c; !std::string_view(seen).substr(from).ends_with(INPUT_PROMPT); seen += c)
    if (read(fd, &c, 1) != 1) return false;
  return true;
}
