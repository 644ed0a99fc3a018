// tools_convert: a UTF-8 grammar source to the Shift-JIS data file the
// program reads, as natterix build --encoding utf8 writes it, for the
// build's own shipped grammar. The reading, the conversion, the findings
// and the writing are natterix build's own, from the text layer; this
// program links nothing else, so that a build that only plays need not
// compile natterix's checks.
//   tools_convert SOURCE OUT
// Exit status: 0 done; 1 a character that CP932 cannot hold or bytes that
// are not UTF-8, each told as SOURCE:LINE:COL: error: ..., and OUT left as
// it was; 2 a wrong command line, or a file that cannot be read or written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/exit_status.h"
#include "tools/text/finding_line.h"
#include "tools/text/output_file.h"
#include "tools/text/source_encoding.h"
#include "tools/text/source_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tools_convert SOURCE OUT\n", stderr);
    return EXIT_TROUBLE;
  }
  const std::string source = argv[1];
  const std::string out = argv[2];
  std::string content, problem;
  if (!readSourceFile(source, content, problem)) {
    std::fprintf(stderr, "tools_convert: cannot read %s: %s\n", source.c_str(), problem.c_str());
    return EXIT_TROUBLE;
  }
  GrammarText text = toCp932(std::move(content), SourceEncoding::Utf8);
  // The messages go to a build log, in UTF-8 as the source is written.
  std::vector<SourceFinding> problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  for (const SourceFinding& finding : problems) std::fputs(sourceFindingLine(source, finding).c_str(), stderr);
  if (!problems.empty()) return EXIT_FINDINGS;
  if (!writeOutputFile(out, text.cp932)) {
    std::fprintf(stderr, "tools_convert: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
