// Findings printed as editors and CI read them: FILE:LINE: error: ...,
// or FILE:LINE:COL: where the column helps.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/checks/finding.h"
#include "tools/text/source_encoding.h"

// Writes one line per finding to out, in the order of the file's lines:
// the problems of a UTF-8 source (with their columns) and the findings of
// the checks, whose Shift-JIS messages are converted to UTF-8 with utf8.
void printReport(std::FILE* out, const std::string& file, const std::vector<SourceFinding>& source,
                 const std::vector<Finding>& findings, bool utf8);

bool hasErrors(const std::vector<Finding>& findings);
