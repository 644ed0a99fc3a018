// natterix import: a Natterix source (UTF-8) from a grammar written for
// another generator, with every construct the format cannot say told as a
// finding, never dropped silently. Compiles for the web module too, whose
// studio opens a Tracery file through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/checks/finding.h"

enum class ImportFormat {
  Tracery,   // a JSON object: each key a symbol, its value a string or an array of them
  Lists,     // a name line, then its items indented below it
};

struct ImportFinding {
  long line;     // of the file imported, from 1
  long column;   // in characters, from 1
  FindingKind kind;
  std::string message;   // UTF-8; the input's text in it is quoted, control characters escaped
};

struct ImportedGrammar {
  // The source, ready for natterix check; empty when an import-input error
  // stopped the import.
  std::string source;
  std::vector<ImportFinding> findings;   // in the order of the file's lines
  bool failed = false;                   // an import-input error: nothing to write
};

// The format the bytes look like: Tracery when the first character that is
// not blank is '{', else lists.
ImportFormat guessImportFormat(std::string_view bytes);

// Converts the file's bytes (the file named fileName, for the source's
// opening comment; both stay the caller's). A file larger than the page
// takes, bytes that are not UTF-8, or JSON that does not parse fail with
// an import-input finding.
ImportedGrammar importGrammar(std::string_view bytes, ImportFormat format, std::string_view fileName);
