/*
 * Builds test inputs as byte strings and scratch files, and runs either a child process or the
 * forum loop on them. runProgram goes through runCommand, which keeps the child's standard streams
 * in files and reads the two outputs back once the child has ended. The Shift-JIS helpers share
 * convert and mark the running test as failed when text does not convert.
 */
#include "support.h"

#include "forum.h"
#include "memory_stream.h"
#include "random.h"
#include "text_reader.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>


namespace {
// Spelled out here rather than taken from the loader, so that a fault in the
// loader's own copy shows in the tests.
const char GRAMMAR_HEADER[] = "Natterix Data Format Version 0\n";
}  // namespace

std::string bytes(std::initializer_list<unsigned char> values) {
  std::string s;
  for (unsigned char v : values) s += static_cast<char>(v);
  return s;
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/velmoran-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern has to be a writable array and path_ is taken
  // from it only afterwards.
  if (mkdtemp(pattern) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // With an error_code argument, a failed removal is reported there and not thrown out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  std::string file = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RunResult runCommand(const std::string& dir, const std::string& input, const char* const* argv) {
  // Files take any amount of output without blocking the child, so it can be waited for first and
  // read afterwards. They lie outside dir, where the command would otherwise find them.
  ScratchDir io;
  std::string inPath = io.write("stdin", input);
  std::string outPath = io.path() + "/stdout";
  std::string errPath = io.path() + "/stderr";
  pid_t child = fork();
  if (child == 0) {
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stdio buffers that the child copied from the test process.
    // Status 127 stands for a failed setup as well as a failed exec.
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
  // A child killed by signal 11 gives 128 + 11 = 139.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

RunResult runProgram(const std::string& dir, const std::string& input) {
  const char* const argv[] = {VELMORAN_BINARY, nullptr};
  return runCommand(dir, input, argv);
}

std::string grammarFile(std::initializer_list<std::string> lines) {
  std::string file = GRAMMAR_HEADER;
  for (const std::string& line : lines) file += line + "\n";
  return file;
}

std::optional<std::string> convert(const std::string& text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = text;
  // Four bytes for each input byte, and four more so that empty input still has a buffer.
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  // Only -1 is a failure, such as an invalid or cut-off sequence; other values count inexact
  // conversions.
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  // iconv has lowered outLeft to the unused bytes, which are cut off here.
  out.resize(out.size() - outLeft);
  return out;
}

std::string sjis(const std::string& utf8) {
  std::optional<std::string> converted = convert(utf8, "UTF-8", "CP932");
  EXPECT_TRUE(converted.has_value()) << "not convertible to CP932: " << utf8;
  return converted.value_or("");
}

std::string sjisGrammar(std::initializer_list<std::string> utf8Lines) {
  std::string file = GRAMMAR_HEADER;
  for (const std::string& line : utf8Lines) file += sjis(line) + "\n";
  return file;
}

std::string forumScreen(const std::string& input, std::uint32_t seed) {
  MemoryStream screen;
  TextReader in(input.data(), input.size());
  seedRandom(seed);
  runForum(in, screen.stream());
  return screen.text();
}
