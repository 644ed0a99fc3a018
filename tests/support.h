// Helpers shared by the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

// Bytes from a list of unsigned values, for Shift-JIS text in tests.
std::string bytes(std::initializer_list<unsigned char> values);

// text converted between two encodings with iconv; nullopt when it does
// not convert.
std::optional<std::string> convert(const std::string& text, const char* from, const char* to);

// The Shift-JIS (CP932) bytes of UTF-8 text, converted with iconv; the test
// fails on text that CP932 cannot hold.
std::string sjis(const std::string& utf8);
// The grammar header line, then the UTF-8 lines converted to Shift-JIS, each
// ended by a line feed.
std::string sjisGrammar(std::initializer_list<std::string> utf8Lines);

// A fresh directory under /tmp, removed with its files when destroyed.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes content to the file name in the directory; returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);

struct RunResult {
  int status = -1;   // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs the program in dir with input as its standard input.
RunResult runProgram(const std::string& dir, const std::string& input);
// Runs any command line (argv[0] searched in PATH) the same way.
RunResult runCommand(const std::string& dir, const std::string& input, const char* const* argv);

// The screen that the forum loop shows for input, seeded with seed, over
// the grammar that theGrammar points to.
std::string forumScreen(const std::string& input, std::uint32_t seed);

// The grammar header line plus the given lines, each ended by a line feed.
std::string grammarFile(std::initializer_list<std::string> lines);
