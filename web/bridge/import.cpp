// The grammar studio's import (web/bridge/): natterix import's own
// conversion of a Tracery grammar or plain lists into a Natterix source,
// with its findings, for the studio's Open.
#include <emscripten.h>

#include <string>

#include "tools/import/grammar_import.h"
#include "tools/text/finding_line.h"
#include "web/bridge/json.h"
#include "web/bridge/result.h"

extern "C" {

// The file put in place, named name (a C string, the caller's), imported
// as natterix import does without --from (Tracery when it starts with
// '{', else lists). Returns how many findings there are; the result is
// JSON:
//   {"failed" (an import-input error: no source), "source" (UTF-8),
//    "findings": [{"line", "column", "error", "kind", "message", "text"
//                  (the line natterix import prints, in UTF-8)}...]}
EMSCRIPTEN_KEEPALIVE int webGrammarImport(const char* name) {
  std::string file = takePlacedFile();
  ImportedGrammar made = importGrammar(file, guessImportFormat(file), name);
  std::string().swap(file);
  JsonWriter json;
  json.object().boolean("failed", made.failed).text("source", made.source).array("findings");
  for (const ImportFinding& f : made.findings) {
    const KindInfo& info = kindInfo(f.kind);
    const bool error = info.severity == Severity::Error;
    json.object().number("line", f.line).number("column", f.column).boolean("error", error);
    json.text("kind", info.name).text("message", f.message);
    json.text("text", findingLine(name, f.line, f.column, error, f.message, info.name)).end();
  }
  json.end().end();
  setResult(json.take());
  return static_cast<int>(made.findings.size());
}
}
