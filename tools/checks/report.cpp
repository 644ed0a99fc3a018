/*
 * Merges the problems of the source's encoding and the findings of the checks into one list of
 * finished lines. reportLines does the work: it looks up name and severity by kind, converts texts
 * when utf8 is set and sorts by line; printReport only writes the result. Source findings go in
 * first, so on a shared line they stay ahead of the others.
 */
#include "tools/checks/report.h"

#include <algorithm>

#include "cp932/screen_decoder.h"
#include "tools/text/finding_line.h"

std::vector<ReportLine> reportLines(const std::string& file, const std::vector<SourceFinding>& source,
                                    const std::vector<Finding>& findings, bool utf8) {
  std::vector<ReportLine> lines;
  lines.reserve(source.size() + findings.size());
  for (const SourceFinding& f : source)
    lines.push_back(
        {f.line, f.column, true, kindInfo(kindOf(f.problem)).name, f.message, sourceFindingLine(file, f), {}, {}});
  for (const Finding& f : findings) {
    const KindInfo& info = kindInfo(f.kind);
    bool error = info.severity == Severity::Error;
    std::string message = utf8 ? screenUtf8(f.message) : f.message;
    // Column 0 is passed here, while f.column goes into the ReportLine. The text must be built
    // before message is moved from below.
    std::string text = findingLine(file, f.line, 0, error, message, info.name);
    const auto shown = [utf8](const std::string& bytes) { return utf8 ? screenUtf8(bytes) : bytes; };
    lines.push_back(
        {f.line, f.column, error, info.name, std::move(message), std::move(text), shown(f.fixFrom), shown(f.fixTo)});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ReportLine& a, const ReportLine& b) { return a.line < b.line; });
  return lines;
}

void printReport(std::FILE* out, const std::string& file, const std::vector<SourceFinding>& source,
                 const std::vector<Finding>& findings, bool utf8) {
  for (const ReportLine& l : reportLines(file, source, findings, utf8)) std::fputs(l.text.c_str(), out);
}

std::string sourceFindingLine(const std::string& file, const SourceFinding& finding) {
  const KindInfo& info = kindInfo(kindOf(finding.problem));
  return findingLine(file, finding.line, finding.column, info.severity == Severity::Error, finding.message, info.name);
}

// Looks at the checks' findings alone; problems of the source are not passed in, so a caller has
// to consider them separately.
bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    if (kindInfo(finding.kind).severity == Severity::Error) return true;
  return false;
}
