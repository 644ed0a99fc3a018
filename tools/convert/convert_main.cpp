// tools_convert: the shipped grammar's UTF-8 source to the Shift-JIS data
// file the program reads, byte for byte what natterix build --encoding
// utf8 writes, for the build itself. It takes only code page 932 and the
// file reading and writing, so that a build that only plays compiles none
// of natterix; natterix check says what is wrong with a source it cannot
// convert.
//   tools_convert SOURCE OUT
// Exit status: 0 done; 1 a source that cannot be converted, told at its
// first place as SOURCE:LINE:COL, and OUT left as it was; 2 a wrong command
// line, or a file that cannot be read or written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cp932/encode.h"
#include "cp932/utf8.h"
#include "platform/exit_status.h"
#include "tools/files/output_file.h"
#include "tools/files/source_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tools_convert SOURCE OUT\n", stderr);
    return EXIT_TROUBLE;
  }
  const char* source = argv[1];
  const char* out = argv[2];
  std::string content, problem;
  if (!readSourceFile(source, content, problem)) {
    std::fprintf(stderr, "tools_convert: cannot read %s: %s\n", source, problem.c_str());
    return EXIT_TROUBLE;
  }
  std::string data;
  std::vector<EncodeProblem> problems = utf8ToCp932(withoutBom(content), data);
  if (!problems.empty()) {
    const EncodeProblem& first = problems.front();
    std::fprintf(stderr, "%s:%ld:%ld: error: cannot be converted to Shift-JIS; natterix check %s says why\n", source,
                 first.line, first.column, source);
    return EXIT_FINDINGS;
  }
  if (!writeOutputFile(out, data)) {
    std::fprintf(stderr, "tools_convert: cannot write %s: %s\n", out, std::strerror(errno));
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
