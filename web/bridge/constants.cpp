// The module's constants, for the page's and the studio's scripts to read
// rather than restate: the numbers the bridge's calls end with, the seeds,
// the grammar file's markers, the page's limit and the line speeds.
#include <emscripten.h>

#include <string_view>

#include "cp932/screen_decoder.h"
#include "grammar/markers.h"
#include "grammar/random.h"
#include "tools/cli/commands.h"
#include "tools/link/link_fragment.h"
#include "viewer/line_speed.h"
#include "web/bridge/json.h"
#include "web/bridge/outcomes.h"
#include "web/bridge/result.h"

extern "C" {

// Returns 0; the result is JSON:
//   {"outcomes": {"grammar": {"asIs", "converted", "findings"},
//                 "source": {"decoded", "already", "notText"},
//                 "sample": {"notLoaded", "noMemory"},
//                 "link": {"read", "refused"}},
//    "clockSeeds" (the program's seeds: the clock second modulo this),
//    "largestSeed" (natterix sample --seed's), "largestDistinctSeed"
//    (the largest of those that are each their own phrases), "startSymbol",
//    "markers": {"rule", "comment", "expansion", "join"},
//    "headerLine" (a grammar file's first line, its line end with it),
//    "largestGrammar" (in bytes, the largest file the page takes),
//    "longestLink" (in characters, past which a grammar travels as a page),
//    "lineSpeeds": [in bits a second, slowest first]}
EMSCRIPTEN_KEEPALIVE int webConstants() {
  JsonWriter json;
  json.object().object("outcomes");
  json.object("grammar").number("asIs", GRAMMAR_AS_IS).number("converted", GRAMMAR_CONVERTED);
  json.number("findings", GRAMMAR_FINDINGS).end();
  json.object("source").number("decoded", SOURCE_DECODED).number("already", SOURCE_ALREADY);
  json.number("notText", SOURCE_NOT_TEXT).end();
  json.object("sample").number("notLoaded", SAMPLE_NOT_LOADED).number("noMemory", SAMPLE_NO_MEMORY).end();
  json.object("link").number("read", LINK_READ).number("refused", LINK_REFUSED).end();
  json.end();
  json.number("clockSeeds", CLOCK_SEEDS).number("largestSeed", static_cast<long long>(MAX_SEED));
  json.number("largestDistinctSeed", LARGEST_DISTINCT_SEED);
  json.text("startSymbol", screenUtf8(START_SYMBOL));
  json.object("markers").text("rule", screenUtf8(RULE_MARKER)).text("comment", screenUtf8(COMMENT_MARKER));
  json.text("expansion", screenUtf8(EXPANSION_MARKER)).text("join", screenUtf8(JOIN_MARKER)).end();
  json.text("headerLine", HEADER_LINE);
  json.number("largestGrammar", LARGEST_LINKED_GRAMMAR).number("longestLink", LONGEST_LINK).array("lineSpeeds");
  for (std::uint32_t speed : LINE_SPEEDS) json.number(speed);
  json.end();
  setResult(json.take());
  return 0;
}
}
