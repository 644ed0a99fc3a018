// Child processes for a test: the real program or any command run to its
// end on a scripted standard input, and a screen read up to its prompt.
#pragma once

#include <string>

struct RunResult {
  int status = -1;   // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs the program in dir with input as its standard input.
RunResult runProgram(const std::string& dir, const std::string& input);
// Runs any command line (argv[0] searched in PATH) the same way.
RunResult runCommand(const std::string& dir, const std::string& input, const char* const* argv);

// Reads the forum screen from fd a byte at a time, appending to seen, until
// what this call read ends with the input prompt. False when the screen
// ends first.
bool waitForPrompt(int fd, std::string& seen);
