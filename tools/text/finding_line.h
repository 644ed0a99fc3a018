// A finding as editors and CI read it, one line:
//   FILE:LINE: error: MESSAGE [KIND]     (or warning:)
// with LINE:COL where the column helps. natterix's report writes these,
// and the web page shows a grammar source's problems in the same lines.
#pragma once

#include <string>

// The line, with its line feed; column 0 leaves the column out. The
// message and the file name are written as they are.
std::string findingLine(const std::string& file, long line, long column, bool error, const std::string& message,
                        const char* kind);
