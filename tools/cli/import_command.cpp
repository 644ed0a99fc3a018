// natterix import: a Natterix source from a Tracery grammar or plain
// lists, every construct the format cannot say told as a finding in
// check's form and in the source's opening comment.
#include <cstdio>

#include "cp932/encode.h"
#include "tools/cli/commands.h"
#include "tools/import/grammar_import.h"
#include "tools/text/finding_line.h"

int runImport(const Options& options) {
  const std::string& path = options.files[0];
  std::string content;
  if (!readCommandFile(path, content)) return EXIT_TROUBLE;
  ImportedGrammar made = importGrammar(content, options.from.value_or(guessImportFormat(content)), path);
  std::string().swap(content);
  for (const ImportFinding& f : made.findings) {
    const KindInfo& info = kindInfo(f.kind);
    std::string line = findingLine(path, f.line, f.column, info.severity == Severity::Error, f.message, info.name);
    if (!options.utf8) {
      std::string sjis;
      utf8ToCp932Lossy(line, sjis);
      line = sjis;
    }
    std::fputs(line.c_str(), stderr);
  }
  if (made.failed) return EXIT_FINDINGS;
  return writeCommandOutput(options, made.source);
}
