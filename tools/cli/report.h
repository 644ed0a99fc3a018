// Findings printed as editors and CI read them: FILE:LINE: error: ...
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "finding.h"

// Writes one line per finding to out, the message in Shift-JIS or, with
// utf8, converted to UTF-8.
void printFindings(std::FILE* out, const std::string& file, const std::vector<Finding>& findings, bool utf8);

bool hasErrors(const std::vector<Finding>& findings);
