#include "report.h"

#include "cp932.h"

namespace {
constexpr char UNCONVERTIBLE[] = "?";
}

void printFindings(std::FILE* out, const std::string& file, const std::vector<Finding>& findings, bool utf8) {
  for (const Finding& finding : findings) {
    const KindInfo& info = kindInfo(finding.kind);
    std::string message = utf8 ? cp932ToUtf8(finding.message, UNCONVERTIBLE) : finding.message;
    std::fprintf(out, "%s:%ld: %s: %s [%s]\n", file.c_str(), finding.line,
                 info.severity == Severity::Error ? "error" : "warning", message.c_str(), info.name);
  }
}

bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    if (kindInfo(finding.kind).severity == Severity::Error) return true;
  return false;
}
