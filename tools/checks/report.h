// Findings printed as editors and CI read them: FILE:LINE: error: ...,
// or FILE:LINE:COL: where the column helps.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/checks/finding.h"
#include "tools/text/source_encoding.h"

// One finding as a report gives it: where, how grave, its kind, its
// message alone, and the whole line as natterix prints it.
struct ReportLine {
  long line;
  long column;   // 0 when the finding names none (text names it for a UTF-8 source's problems only)
  bool error;
  const char* kind;   // the kind's name, as "[kind]" ends the line
  std::string message;
  std::string text;   // FILE:LINE[:COL]: error|warning: MESSAGE [kind], with its line feed
  // A fix an editor may offer, in the report's encoding: the characters
  // at column, fixFrom, written as fixTo (empty: none).
  std::string fixFrom, fixTo;
};

// Every finding, in the order of the file's lines (those of one line in
// the order found): the problems of a UTF-8 source (with their columns)
// and the findings of the checks, whose Shift-JIS messages are converted
// to UTF-8 with utf8.
std::vector<ReportLine> reportLines(const std::string& file, const std::vector<SourceFinding>& source,
                                    const std::vector<Finding>& findings, bool utf8);

// Writes one line per finding to out, in the order of the file's lines:
// the problems of a UTF-8 source (with their columns) and the findings of
// the checks, whose Shift-JIS messages are converted to UTF-8 with utf8.
void printReport(std::FILE* out, const std::string& file, const std::vector<SourceFinding>& source,
                 const std::vector<Finding>& findings, bool utf8);

bool hasErrors(const std::vector<Finding>& findings);

// A problem of a UTF-8 source as a line of the report, at its line and
// column: always an error, since the program could not show the file.
std::string sourceFindingLine(const std::string& file, const SourceFinding& finding);
