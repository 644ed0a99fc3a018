#include "report.h"

#include <algorithm>

#include "cp932.h"

namespace {

constexpr char UNCONVERTIBLE[] = "?";

struct Line {
  long line, column;   // column 0: not shown
  bool error;
  std::string message;
  const char* kind;
};

}  // namespace

void printReport(std::FILE* out, const std::string& file, const std::vector<SourceFinding>& source,
                 const std::vector<Finding>& findings, bool utf8) {
  std::vector<Line> lines;
  lines.reserve(source.size() + findings.size());
  // Every problem of the source is an error: the program could not show it.
  for (const SourceFinding& f : source) lines.push_back({f.line, f.column, true, f.message, f.kind});
  for (const Finding& f : findings) {
    const KindInfo& info = kindInfo(f.kind);
    lines.push_back({f.line, 0, info.severity == Severity::Error,
                     utf8 ? cp932ToUtf8(f.message, UNCONVERTIBLE) : f.message, info.name});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
  for (const Line& l : lines) {
    std::fprintf(out, "%s:%ld:", file.c_str(), l.line);
    if (l.column > 0) std::fprintf(out, "%ld:", l.column);
    std::fprintf(out, " %s: %s [%s]\n", l.error ? "error" : "warning", l.message.c_str(), l.kind);
  }
}

bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    if (kindInfo(finding.kind).severity == Severity::Error) return true;
  return false;
}
