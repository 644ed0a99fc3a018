// Child processes for a test: the real program, the grammar tool or any
// command run to its end on a scripted standard input, and a screen read up
// to its prompt.
#pragma once

#include <string>
#include <vector>

struct RunResult {
  int status = -1;   // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs the program in dir with input as its standard input.
RunResult runProgram(const std::string& dir, const std::string& input);
// Runs any command line (argv[0] searched in PATH) the same way.
RunResult runCommand(const std::string& dir, const std::string& input, const char* const* argv);
RunResult runCommand(const std::string& dir, const std::string& input, const std::vector<std::string>& argv);

// Runs the natterix binary with args in dir on input, with the
// assignments of environment given to env first (the C locale unless a
// test asks for another, so that the tool writes Shift-JIS), and through a
// command line that runs it, its path and args appended (timeout, prlimit,
// faketime, or sh -c 'exec "$0" "$@" >/dev/full').
RunResult runNatterix(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "",
                      const std::vector<std::string>& environment = {"LC_ALL=C"},
                      const std::vector<std::string>& through = {});

// Reads the forum screen from fd a byte at a time, appending to seen, until
// what this call read ends with the input prompt. False when the screen
// ends first.
bool waitForPrompt(int fd, std::string& seen);
