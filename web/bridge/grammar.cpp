// The grammar's side of the bridge: a grammar file put in place
// (webGrammarPlace) read as the grammar tool (natterix) reads it, its rule
// telling a UTF-8 source from a Shift-JIS data file, its encoder converting
// a source and its findings, in its words, saying why one cannot be; and
// for the grammar studio, the source checked by natterix's own checks,
// phrases sampled with the steps that made them, as natterix sample
// --trace shows them, and a Shift-JIS data file decoded into a source for
// its editor. Each call takes the file put in place.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp932/decode.h"
#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "grammar/markers.h"
#include "grammar/random.h"
#include "tools/analysis/derivation.h"
#include "tools/analysis/expansion_model.h"
#include "tools/checks/grammar_check.h"
#include "tools/checks/report.h"
#include "tools/text/cp932_chars.h"
#include "tools/text/finding_line.h"
#include "tools/text/source_encoding.h"
#include "web/bridge/json.h"
#include "web/bridge/outcomes.h"
#include "web/bridge/result.h"

namespace {

// The grammar file put in place, read as natterix reads it: the findings
// of a UTF-8 source that cannot be converted (UTF-8 messages), and the
// loaded grammar, or null when the source cannot be converted.
std::unique_ptr<LoadedGrammar> readPlacedGrammar(std::vector<SourceFinding>& problems) {
  GrammarText text = takePlacedGrammar();
  problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  if (!problems.empty()) return nullptr;
  return std::make_unique<LoadedGrammar>(std::move(text));
}

// The grammar put in place, loaded for sampling; null when it cannot be
// converted or does not load, with the result then the findings that say
// why, a line each, as webGrammarCheck's texts.
std::unique_ptr<LoadedGrammar> loadForSample(const char* name) {
  std::vector<SourceFinding> problems;
  std::unique_ptr<LoadedGrammar> loaded = readPlacedGrammar(problems);
  if (loaded && loaded->loadSucceeded()) return loaded;
  std::vector<Finding> findings;
  if (loaded) findings = checkGrammar(*loaded);
  std::string text;
  for (const ReportLine& l : reportLines(name, problems, findings, true)) text += l.text;
  setResult(std::move(text));
  return nullptr;
}

// The rule named rule (UTF-8; empty: the start symbol) in the grammar's bytes.
std::string ruleNamed(const char* rule) {
  std::string ruleName;
  utf8ToCp932Lossy(rule, ruleName);
  return ruleName.empty() ? std::string(START_SYMBOL) : ruleName;
}

// A phrase and its derivation, as an item of json's open array:
//   {"text", "trace" (natterix sample --trace's lines), "omitted" (steps
//    left out after those shown), "steps": [{"depth", "name", "line" (0:
//    none), "chosen", "added" (false: the step added nothing)}...]}
void derivationJson(JsonWriter& json, const Derivation& made) {
  json.object().text("text", screenUtf8(made.phrase)).text("trace", screenUtf8(traceLines(made)));
  json.number("omitted", static_cast<long long>(made.omitted)).array("steps");
  for (const DerivationStep& step : made.steps) {
    json.object().number("depth", step.depth).text("name", screenUtf8(step.name)).number("line", step.line);
    json.text("chosen", screenUtf8(step.chosen)).boolean("added", step.line != 0).end();
  }
  json.end().end();
}

// count phrases of the rule named rule, each written by phrase, as
// webGrammarSample's and webGrammarSamplePhrases's result.
template <typename Phrase>
int sampled(const char* name, const char* rule, int seed, int count, Phrase phrase) {
  std::unique_ptr<LoadedGrammar> loaded = loadForSample(name);
  if (!loaded) return SAMPLE_NOT_LOADED;
  std::string ruleName = ruleNamed(rule);
  seedRandom(static_cast<std::uint32_t>(seed));
  JsonWriter json;
  json.object().array("phrases");
  for (int i = 0; i < count; ++i) phrase(json, *loaded, ruleName);
  setResult(json.take());
  return count;
}

}   // namespace

extern "C" {

// Reads the file put in place as the grammar file named name (a C string,
// the caller's), as `natterix` reads it with no --encoding. Returns a
// GrammarOutcome; the result is the data file the program reads, or the
// findings.
EMSCRIPTEN_KEEPALIVE int webGrammarRead(const char* name) {
  GrammarText text = takePlacedGrammar();
  std::vector<SourceFinding> problems = sourceFindings(text, true, EncodingAdvice::WithoutOption);
  if (!problems.empty()) {
    std::string().swap(text.cp932);
    std::string findings;
    for (const SourceFinding& f : problems) findings += sourceFindingLine(name, f);
    setResult(std::move(findings));
    return GRAMMAR_FINDINGS;
  }
  bool converted = text.encoding == SourceEncoding::Utf8;
  setResult(std::move(text.cp932));
  return converted ? GRAMMAR_CONVERTED : GRAMMAR_AS_IS;
}

// The file put in place, as the studio's editor holds a source: a
// Shift-JIS data file (as natterix's rule tells it) decoded to UTF-8.
// Returns a SourceOutcome.
EMSCRIPTEN_KEEPALIVE int webGrammarSourceText() {
  GrammarText text = takePlacedGrammar();
  setResult({});
  if (text.encoding == SourceEncoding::Utf8) return SOURCE_ALREADY;
  // Valid throughout, the screen's decoding is iconv's, character for
  // character.
  if (firstInvalidCp932(text.cp932) < text.cp932.size()) return SOURCE_NOT_TEXT;
  setResult(screenUtf8(text.cp932));
  return SOURCE_DECODED;
}

// Checks the file put in place as natterix check does, for the file named
// name (a C string, the caller's). Returns how many findings there are;
// the result is JSON:
//   {"findings": [{"line", "column" (in characters; 0: none), "error",
//                  "kind", "message", "text" (the line natterix check
//                  prints), "fix" (when one is offered: {"from", "to"},
//                  the characters at column and what to write instead)}...],
//    "rules": [{"name", "line"}...]}   (empty when the grammar did not load)
EMSCRIPTEN_KEEPALIVE int webGrammarCheck(const char* name) {
  std::vector<SourceFinding> problems;
  std::unique_ptr<LoadedGrammar> loaded = readPlacedGrammar(problems);
  std::vector<Finding> findings;
  if (loaded) findings = checkGrammar(*loaded);
  std::vector<ReportLine> lines = reportLines(name, problems, findings, true);
  JsonWriter json;
  json.object().array("findings");
  for (const ReportLine& l : lines) {
    json.object().number("line", l.line).number("column", l.column).boolean("error", l.error);
    json.text("kind", l.kind).text("message", l.message).text("text", l.text);
    if (!l.fixTo.empty()) json.object("fix").text("from", l.fixFrom).text("to", l.fixTo).end();
    json.end();
  }
  json.end().array("rules");
  if (loaded && loaded->loadSucceeded()) {
    ExpansionModel model(*loaded);
    for (int r = 0; r < model.ruleCount(); ++r)
      json.object().text("name", screenUtf8(model.name(r))).number("line", model.line(r)).end();
  }
  setResult(json.take());
  return static_cast<int>(lines.size());
}

// count phrases of the rule named rule (UTF-8, the caller's; empty: the
// start symbol) from the file put in place, after seeding the random
// source with seed, as natterix sample --seed does. Returns how many were
// made, or SAMPLE_NOT_LOADED. Else the result is JSON, {"phrases": [...]},
// each phrase as webGrammarDerivePhrase gives it (its derivation within
// the bounds of one).
EMSCRIPTEN_KEEPALIVE int webGrammarSample(const char* name, const char* rule, int seed, int count) {
  return sampled(name, rule, seed, count, [](JsonWriter& json, LoadedGrammar& loaded, const std::string& ruleName) {
    derivationJson(json, derive(loaded, ruleName.c_str()));
  });
}

// The same phrases without their derivations: {"phrases": [{"text"}...]}.
EMSCRIPTEN_KEEPALIVE int webGrammarSamplePhrases(const char* name, const char* rule, int seed, int count) {
  return sampled(name, rule, seed, count, [](JsonWriter& json, LoadedGrammar& loaded, const std::string& ruleName) {
    char phrase[LINE_SIZE];
    loaded.grammar().generate(ruleName.c_str(), phrase);
    json.object().text("text", screenUtf8(phrase)).end();
  });
}

// The derivation of phrase number index (from 0) of
// webGrammarSamplePhrases's with the same grammar, rule and seed, alone:
// 1, the result the phrase as webGrammarSample gives each; or a
// SampleOutcome.
EMSCRIPTEN_KEEPALIVE int webGrammarDerivePhrase(const char* name, const char* rule, int seed, int index) {
  std::unique_ptr<LoadedGrammar> loaded = loadForSample(name);
  if (!loaded) return SAMPLE_NOT_LOADED;
  // This module has no exceptions, so a failed allocation would abort it:
  // the heap is asked first for what the derivation and its JSON can take
  // (malloc returns null here), about 4 times its lines.
  void* room = std::malloc(4 * DERIVATION_MOST_BYTES);
  if (room == nullptr) {
    setResultView("not enough memory for the derivation of this phrase");
    return SAMPLE_NO_MEMORY;
  }
  std::free(room);
  Derivation made = deriveSampled(*loaded, ruleNamed(rule).c_str(), static_cast<std::uint32_t>(seed), index);
  JsonWriter json;
  derivationJson(json, made);
  setResult(json.take());
  return 1;
}
}

namespace {

// Characters of text, as an editor counts them (findings' columns).
long characters(std::string_view text) {
  std::vector<bool> starts = characterStarts(text);
  return static_cast<long>(std::count(starts.begin(), starts.end(), true));
}

}   // namespace

extern "C" {

// Where the rule named rule (UTF-8, the caller's) is defined and used in
// the file put in place, as natterix's expansion model reads its pieces
// (the rule a piece names matched as the generator matches it): returns
// how many pieces name it, the result
//   {"line" (its header's line; 0: no rule of that name),
//    "uses": [{"line", "column", "length"}...]}
// with columns as findings give them and lengths in characters; or
// SAMPLE_NOT_LOADED as the sampling calls.
EMSCRIPTEN_KEEPALIVE int webGrammarUses(const char* name, const char* rule) {
  std::unique_ptr<LoadedGrammar> loaded = loadForSample(name);
  if (!loaded) return SAMPLE_NOT_LOADED;
  std::string wanted;
  utf8ToCp932Lossy(rule, wanted);
  ExpansionModel model(*loaded);
  long defined = 0;
  for (int r = 0; r < model.ruleCount() && defined == 0; ++r)
    if (wanted == model.name(r)) defined = model.line(r);
  const long length = characters(wanted);
  JsonWriter json;
  json.object().number("line", defined).array("uses");
  int uses = 0;
  for (int r = 0; r < model.ruleCount(); ++r) {
    for (ModelAlternative alternative : model.alternatives(r)) {
      for (const ModelPiece& piece : alternative.pieces) {
        if (alternative.name(piece) != wanted) continue;
        long column = characters(std::string_view(alternative.text, piece.offset));
        json.object().number("line", alternative.line).number("column", column).number("length", length).end();
        ++uses;
      }
    }
  }
  json.end();
  setResult(json.take());
  return uses;
}
}
