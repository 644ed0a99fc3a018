// The page's way into the module: the little the script (screen.js) asks
// of the C++ side, so that every rule about Shift-JIS stays here and the
// script only moves bytes and text. The program itself calls none of it.
//
//   - A grammar file read as the grammar tool (natterix) reads it: its rule
//     tells a UTF-8 source from a Shift-JIS data file, its encoder converts
//     a source, its findings, in its words, say why a source cannot be.
//   - Typed text (a line, or a pasted block of lines) converted once to
//     Shift-JIS, '?' standing for a character CP932 cannot hold.
//   - The program's output, a write at a time, decoded by the screen
//     decoder, exactly as sjisview shows it.
//
// One way back: a call returns a number, and the bytes it made, if any,
// are the result, read with webResultData and webResultSize until the
// next call. The result is this file's: webResultRelease hands back the
// heap a grammar or typed text took.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "platform/io_limits.h"
#include "tools/text/finding_line.h"
#include "tools/text/source_encoding.h"

namespace {

// The result of the last call: a view of owned, or of a static block.
std::string owned;
std::string_view result;

void setOwned(std::string text) {
  owned = std::move(text);
  result = owned;
}

// The grammar file, from webGrammarPlace until webReadGrammar takes it.
std::string grammarFile;

// The screen's decoder: standard output and standard error go through this
// one in the order written, as both do through a pipe to sjisview, so a
// character cut between two writes is whole again. Its blocks are static:
// the program may write just after its memory ran out.
ScreenDecoder screen;
char shown[ScreenDecoder::room(COPY_BLOCK_SIZE)];

// How webReadGrammar ends; the script names the same numbers.
enum GrammarOutcome : int {
  GRAMMAR_AS_IS = 0,       // a Shift-JIS data file: the result is the file
  GRAMMAR_CONVERTED = 1,   // a UTF-8 source: the result is its conversion
  GRAMMAR_FINDINGS = 2,    // a UTF-8 source that cannot be converted: the
                           // result is the findings, a line each
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* webResultData() { return result.data(); }

EMSCRIPTEN_KEEPALIVE int webResultSize() { return static_cast<int>(result.size()); }

EMSCRIPTEN_KEEPALIVE void webResultRelease() {
  result = {};
  std::string().swap(owned);
}

// Room for a grammar file of size bytes, for the script to fill before
// webReadGrammar; it stays this file's. Null for a file larger than the
// page takes (VELMORAN_WEB_LARGEST_GRAMMAR, from web/CMakeLists.txt, which
// leaves the memory to hold it twice while it is converted).
EMSCRIPTEN_KEEPALIVE char* webGrammarPlace(int size) {
  if (size < 0 || size > VELMORAN_WEB_LARGEST_GRAMMAR) return nullptr;
  grammarFile.assign(static_cast<std::size_t>(size), '\0');
  return grammarFile.data();
}

// Reads the file put in place as the grammar file named name (a C string,
// the caller's), as `natterix` reads it with no --encoding. Returns a
// GrammarOutcome; the result is the data file the program reads, or the
// findings.
EMSCRIPTEN_KEEPALIVE int webReadGrammar(const char* name) {
  GrammarText text = toCp932(std::move(grammarFile), std::nullopt);
  std::string().swap(grammarFile);
  std::vector<SourceFinding> problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  if (!problems.empty()) {
    std::string().swap(text.cp932);
    std::string findings;
    for (const SourceFinding& f : problems) findings += sourceFindingLine(name, f);
    setOwned(std::move(findings));
    return GRAMMAR_FINDINGS;
  }
  bool converted = text.encoding == SourceEncoding::Utf8;
  setOwned(std::move(text.cp932));
  return converted ? GRAMMAR_CONVERTED : GRAMMAR_AS_IS;
}

// Converts the size bytes of UTF-8 at utf8 (the caller's) as typed text.
// Returns the size of the result, its Shift-JIS form.
EMSCRIPTEN_KEEPALIVE int webEncodeTyped(const char* utf8, int size) {
  std::string sjis;
  utf8ToCp932Lossy(std::string_view(utf8, static_cast<std::size_t>(size)), sjis);
  setOwned(std::move(sjis));
  return static_cast<int>(result.size());
}

// Decodes the first of the size bytes at sjis, which the program is
// writing, for the screen: at most a block of them. Returns how many it
// took; the result is their text in UTF-8 (a lead byte at the end waits
// for the next call). The bell stays in the text, as U+0007.
EMSCRIPTEN_KEEPALIVE int webShowOutput(const char* sjis, int size) {
  std::size_t take = static_cast<std::size_t>(size) < COPY_BLOCK_SIZE ? static_cast<std::size_t>(size) : COPY_BLOCK_SIZE;
  result = std::string_view(shown, screen.feed(sjis, take, shown));
  return static_cast<int>(take);
}

// The end of the output: a lead byte still waiting shows as a blank.
// Returns the size of the result.
EMSCRIPTEN_KEEPALIVE int webEndOutput() {
  result = std::string_view(shown, screen.finish(shown));
  return static_cast<int>(result.size());
}

}
