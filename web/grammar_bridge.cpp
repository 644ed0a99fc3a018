// The grammar tool's reading of a grammar file, for the page's script: the
// same rule tells a UTF-8 source from a Shift-JIS data file, the same
// encoder converts a source, and the same findings, in the tool's words,
// tell why a source cannot be converted. The page calls these before main
// starts; nothing of the program calls them.
#include <emscripten.h>

#include <string>

#include "tools/text/finding_line.h"
#include "tools/text/source_encoding.h"

namespace {

std::string dataFile;   // the Shift-JIS bytes the program reads
std::string findings;   // one line each, in UTF-8
bool converted = false;

}  // namespace

extern "C" {

// Reads the size bytes at content (which stay the caller's) as the grammar
// file named name, as `natterix` reads it with no --encoding. Returns how
// many findings stop it; the data file and the findings stay here until
// the next call or webGrammarRelease.
EMSCRIPTEN_KEEPALIVE int webReadGrammar(const char* name, const char* content, int size) {
  GrammarText text = toCp932(std::string(content, static_cast<std::size_t>(size)), std::nullopt);
  converted = text.encoding == SourceEncoding::Utf8;
  findings.clear();
  std::vector<SourceFinding> problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  for (const SourceFinding& f : problems) findings += sourceFindingLine(name, f);
  dataFile = std::move(text.cp932);
  return static_cast<int>(problems.size());
}

EMSCRIPTEN_KEEPALIVE const char* webGrammarBytes() { return dataFile.data(); }

EMSCRIPTEN_KEEPALIVE int webGrammarSize() { return static_cast<int>(dataFile.size()); }

// 1 when the file was a UTF-8 source, converted; 0 when it is used as it is.
EMSCRIPTEN_KEEPALIVE int webGrammarConverted() { return converted ? 1 : 0; }

// The findings, each line ending in a line feed, as a C string.
EMSCRIPTEN_KEEPALIVE const char* webGrammarFindings() { return findings.c_str(); }

// Hands the memory of the last result back to the heap.
EMSCRIPTEN_KEEPALIVE void webGrammarRelease() {
  std::string().swap(dataFile);
  std::string().swap(findings);
}

}
