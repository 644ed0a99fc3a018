/*
 * Merges the source's own problems and the checks' findings into one listing by line number, and
 * tells separately whether any check finding is an error.
 */
#include "tools/cli/report.h"

#include <algorithm>

#include "cp932/screen_decoder.h"
#include "tools/text/finding_line.h"

namespace {

struct Line {
  long line;
  std::string text;
};

}  // namespace

void printReport(std::FILE* out, const std::string& file, const std::vector<SourceFinding>& source,
                 const std::vector<Finding>& findings, bool utf8) {
  std::vector<Line> lines;
  lines.reserve(source.size() + findings.size());
  for (const SourceFinding& f : source) lines.push_back({f.line, sourceFindingLine(file, f)});
  for (const Finding& f : findings) {
    const KindInfo& info = kindInfo(f.kind);
    lines.push_back({f.line, findingLine(file, f.line, 0, info.severity == Severity::Error,
                                         utf8 ? screenUtf8(f.message) : f.message, info.name)});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
  // fputs adds no line end, so each text must bring its own.
  for (const Line& l : lines) std::fputs(l.text.c_str(), out);
}

bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    if (kindInfo(finding.kind).severity == Severity::Error) return true;
  return false;
}
