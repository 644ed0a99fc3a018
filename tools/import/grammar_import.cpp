/*
 * Takes the bytes of a foreign grammar through checks in a fixed order: size, UTF-8, the reader of
 * the given format, then the writer. The readers return a model rather than an error code, so a
 * failed read shows only as an ImportInput finding in it. Guessing the format is a separate step
 * that importGrammar does not call.
 */
#include "tools/import/grammar_import.h"

#include "cp932/encode.h"
#include "cp932/utf8.h"
#include "tools/import/import_model.h"
#include "tools/link/link_fragment.h"

ImportFormat guessImportFormat(std::string_view bytes) {
  bytes = withoutBom(bytes);
  std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '{' ? ImportFormat::Tracery : ImportFormat::Lists;
}

ImportedGrammar importGrammar(std::string_view bytes, ImportFormat format, std::string_view fileName) {
  ImportedGrammar made;
  auto fail = [&](long line, long column, std::string message) {
    made.findings = {{line, column, FindingKind::ImportInput, std::move(message)}};
    made.failed = true;
    return made;
  };
  if (bytes.size() > LARGEST_LINKED_GRAMMAR)
    return fail(1, 1,
                "the file is " + std::to_string(bytes.size()) + " bytes, more than the " +
                    std::to_string(LARGEST_LINKED_GRAMMAR) + " the page takes");
  bytes = withoutBom(bytes);
  if (std::optional<EncodeProblem> invalid = firstInvalidUtf8(bytes))
    return fail(invalid->line, invalid->column, "bytes that are not UTF-8");
  ImportModel model = format == ImportFormat::Tracery ? readTracery(bytes) : readLists(bytes);
  // Ends with this one finding alone, since fail replaces the list, and with source still empty.
  for (const ImportFinding& f : model.findings)
    if (f.kind == FindingKind::ImportInput) return fail(f.line, f.column, f.message);
  made.source = writeNatterix(model, fileName, format == ImportFormat::Tracery ? "Tracery" : "lists");
  // Taken only after writeNatterix, which adds to and sorts this list.
  made.findings = std::move(model.findings);
  return made;
}
