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
//   - For the grammar studio: a source checked by natterix's own checks,
//     with its findings in natterix check's words, and phrases sampled
//     with the steps that made them, as natterix sample --trace shows them;
//     a Shift-JIS data file decoded into a source for its editor.
//
// One way back: a call returns a number, and the bytes it made, if any,
// are the result, read with webResultData and webResultSize until the
// next call. The result is this file's: webResultRelease hands back the
// heap a grammar or typed text took.
#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp932/decode.h"
#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "grammar/markers.h"
#include "grammar/random.h"
#include "platform/io_limits.h"
#include "tools/analysis/derivation.h"
#include "tools/analysis/expansion_model.h"
#include "tools/checks/grammar_check.h"
#include "tools/checks/report.h"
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

// text as a JSON string; text is UTF-8.
std::string json(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      static const char HEX[] = "0123456789abcdef";
      out += "\\u00";
      out += HEX[b >> 4];
      out += HEX[b & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The grammar file put in place, read as natterix reads it: the findings
// of a UTF-8 source that cannot be converted (UTF-8 messages), and the
// loaded grammar, or null when the source cannot be converted.
std::unique_ptr<LoadedGrammar> readPlacedGrammar(const char* name, std::vector<SourceFinding>& problems) {
  GrammarText text = toCp932(std::move(grammarFile), std::nullopt);
  std::string().swap(grammarFile);
  problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  (void)name;
  if (!problems.empty()) return nullptr;
  return std::make_unique<LoadedGrammar>(std::move(text));
}

}   // namespace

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

// How webSourceText ends; the studio names the same numbers.
enum SourceOutcome : int {
  SOURCE_DECODED = 0,    // a Shift-JIS data file: the result is its text
  SOURCE_ALREADY = 1,    // a UTF-8 source: the result is empty, the
                         // caller has the file
  SOURCE_NOT_TEXT = 2,   // a byte that is no CP932 character: the result
                         // is empty (an editor of text cannot keep it)
};

// The grammar file put in place, as the studio's editor holds a source:
// a Shift-JIS data file (as natterix's rule tells it) decoded to UTF-8.
// Returns a SourceOutcome.
EMSCRIPTEN_KEEPALIVE int webSourceText() {
  GrammarText text = toCp932(std::move(grammarFile), std::nullopt);
  std::string().swap(grammarFile);
  setOwned({});
  if (text.encoding == SourceEncoding::Utf8) return SOURCE_ALREADY;
  // Valid throughout, the screen's decoding is iconv's, character for
  // character.
  if (firstInvalidCp932(text.cp932) < text.cp932.size()) return SOURCE_NOT_TEXT;
  setOwned(screenUtf8(text.cp932));
  return SOURCE_DECODED;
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
  std::size_t take =
      static_cast<std::size_t>(size) < COPY_BLOCK_SIZE ? static_cast<std::size_t>(size) : COPY_BLOCK_SIZE;
  result = std::string_view(shown, screen.feed(sjis, take, shown));
  return static_cast<int>(take);
}

// The end of the output: a lead byte still waiting shows as a blank.
// Returns the size of the result.
EMSCRIPTEN_KEEPALIVE int webEndOutput() {
  result = std::string_view(shown, screen.finish(shown));
  return static_cast<int>(result.size());
}

// Checks the grammar file put in place as natterix check does, for the
// file named name (a C string, the caller's). Returns how many findings
// there are; the result is JSON in UTF-8:
//   {"findings": [{"line", "column" (in characters; 0: none), "error",
//                  "kind", "message", "text" (the line natterix check
//                  prints), "fix" (when one is offered: {"from", "to"},
//                  the characters at column and what to write instead)}...],
//    "rules": [{"name", "line"}...]}   (empty when the grammar did not load)
EMSCRIPTEN_KEEPALIVE int webCheckGrammar(const char* name) {
  std::vector<SourceFinding> problems;
  std::unique_ptr<LoadedGrammar> loaded = readPlacedGrammar(name, problems);
  std::vector<Finding> findings;
  if (loaded) findings = checkGrammar(*loaded);
  std::vector<ReportLine> lines = reportLines(name, problems, findings, true);
  std::string out = "{\"findings\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ReportLine& l = lines[i];
    out += (i ? ",{" : "{");
    out += "\"line\":" + std::to_string(l.line) + ",\"column\":" + std::to_string(l.column);
    out += std::string(",\"error\":") + (l.error ? "true" : "false");
    out += ",\"kind\":" + json(l.kind) + ",\"message\":" + json(l.message) + ",\"text\":" + json(l.text);
    if (!l.fixTo.empty()) out += ",\"fix\":{\"from\":" + json(l.fixFrom) + ",\"to\":" + json(l.fixTo) + "}";
    out += "}";
  }
  out += "],\"rules\":[";
  if (loaded && loaded->loadSucceeded()) {
    ExpansionModel model(*loaded);
    for (int r = 0; r < model.ruleCount(); ++r)
      out += (r ? "," : "") + std::string("{\"name\":") + json(screenUtf8(model.name(r))) +
             ",\"line\":" + std::to_string(model.line(r)) + "}";
  }
  out += "]}";
  setOwned(std::move(out));
  return static_cast<int>(lines.size());
}
}

namespace {

// The grammar put in place, loaded for sampling; null when it cannot be
// converted or does not load, with the result then the findings that say
// why, a line each, as webCheckGrammar's texts.
std::unique_ptr<LoadedGrammar> loadForSample(const char* name) {
  std::vector<SourceFinding> problems;
  std::unique_ptr<LoadedGrammar> loaded = readPlacedGrammar(name, problems);
  if (loaded && loaded->loadSucceeded()) return loaded;
  std::vector<Finding> findings;
  if (loaded) findings = checkGrammar(*loaded);
  std::string text;
  for (const ReportLine& l : reportLines(name, problems, findings, true)) text += l.text;
  setOwned(std::move(text));
  return nullptr;
}

// The rule named rule (UTF-8; empty: the start symbol) in the grammar's bytes.
std::string ruleNamed(const char* rule) {
  std::string ruleName;
  utf8ToCp932Lossy(rule, ruleName);
  return ruleName.empty() ? std::string(START_SYMBOL) : ruleName;
}

// A phrase and its derivation as JSON in UTF-8:
//   {"text", "trace" (natterix sample --trace's lines), "omitted" (steps
//    left out after those shown), "steps": [{"depth", "name", "line" (0:
//    none), "chosen", "added" (false: the step added nothing)}...]}
std::string derivationJson(const Derivation& made) {
  std::string out = "{\"text\":" + json(screenUtf8(made.phrase)) + ",\"trace\":" + json(screenUtf8(traceLines(made))) +
                    ",\"omitted\":" + std::to_string(made.omitted) + ",\"steps\":[";
  for (std::size_t s = 0; s < made.steps.size(); ++s) {
    const DerivationStep& step = made.steps[s];
    out += (s ? ",{" : "{");
    out += "\"depth\":" + std::to_string(step.depth) + ",\"name\":" + json(screenUtf8(step.name)) +
           ",\"line\":" + std::to_string(step.line) + ",\"chosen\":" + json(screenUtf8(step.chosen)) +
           ",\"added\":" + (step.line != 0 ? "true" : "false") + "}";
  }
  return out + "]}";
}

// count phrases of the rule named rule, each as JSON by phrase, as
// webSampleGrammar's and webSamplePhrases's result.
template <typename Phrase>
int sampled(const char* name, const char* rule, int seed, int count, Phrase phrase) {
  std::unique_ptr<LoadedGrammar> loaded = loadForSample(name);
  if (!loaded) return -1;
  std::string ruleName = ruleNamed(rule);
  seedRandom(static_cast<std::uint32_t>(seed));
  std::string out = "{\"phrases\":[";
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + phrase(*loaded, ruleName);
  setOwned(out + "]}");
  return count;
}

}   // namespace

extern "C" {

// count phrases of the rule named rule (UTF-8, the caller's; empty: the
// start symbol) from the grammar file put in place, after seeding the
// random source with seed, as natterix sample --seed does. Returns how
// many were made, or -1 when the file cannot be converted or does not
// load (the result: the findings that say why). Else the result is JSON
// in UTF-8, {"phrases": [...]}, each phrase as webDerivePhrase gives it
// (its derivation within the bounds of one).
EMSCRIPTEN_KEEPALIVE int webSampleGrammar(const char* name, const char* rule, int seed, int count) {
  return sampled(name, rule, seed, count, [](LoadedGrammar& loaded, const std::string& ruleName) {
    return derivationJson(derive(loaded, ruleName.c_str()));
  });
}

// The same phrases without their derivations: {"phrases": [{"text"}...]}.
EMSCRIPTEN_KEEPALIVE int webSamplePhrases(const char* name, const char* rule, int seed, int count) {
  return sampled(name, rule, seed, count, [](LoadedGrammar& loaded, const std::string& ruleName) {
    char phrase[LINE_SIZE];
    loaded.grammar().generate(ruleName.c_str(), phrase);
    return "{\"text\":" + json(screenUtf8(phrase)) + "}";
  });
}

// The derivation of phrase number index (from 0) of webSamplePhrases's
// with the same grammar, rule and seed, alone: 1, the result the phrase
// as webSampleGrammar gives each; -1 as there; -2 when the heap cannot
// take a derivation (the result says so; the module goes on working).
EMSCRIPTEN_KEEPALIVE int webDerivePhrase(const char* name, const char* rule, int seed, int index) {
  std::unique_ptr<LoadedGrammar> loaded = loadForSample(name);
  if (!loaded) return -1;
  // This module has no exceptions, so a failed allocation would abort it:
  // the heap is asked first for what the derivation and its JSON can take
  // (malloc returns null here), about 4 times its lines.
  void* room = std::malloc(4 * DERIVATION_MOST_BYTES);
  if (room == nullptr) {
    result = "not enough memory for the derivation of this phrase";
    return -2;
  }
  std::free(room);
  Derivation made = deriveSampled(*loaded, ruleNamed(rule).c_str(), static_cast<std::uint32_t>(seed), index);
  setOwned(derivationJson(made));
  return 1;
}
}
