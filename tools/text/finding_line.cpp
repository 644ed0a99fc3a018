/*
 * Joins the parts in a fixed order, leaving out a column of zero or below; kind must not be null.
 */
#include "tools/text/finding_line.h"

std::string findingLine(const std::string& file, long line, long column, bool error, const std::string& message,
                        const char* kind) {
  std::string out = file + ":" + std::to_string(line) + ":";
  if (column > 0) out += std::to_string(column) + ":";
  out += error ? " error: " : " warning: ";
  out += message;
  out += " [";
  out += kind;
  out += "]\n";
  return out;
}
