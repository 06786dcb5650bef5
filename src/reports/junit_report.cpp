#include "reports/junit_report.h"

#include "reports/finding_words.h"
#include "reports/report_text.h"

namespace quorvel::reports {

namespace {

/// A row that was checked: every local object, and a web link when it was
/// asked.
bool Checked(const LinkObject& row) {
  if (row.kind != ObjectKind::kWebLink && row.kind != ObjectKind::kBrokenWebLink) return true;
  return row.web && row.web->asked;
}

}  // namespace

JunitPart::JunitPart(const std::string& page, const std::string& name)
    : name_(XmlText(name)), file_(XmlText(page)) {}

void JunitPart::AddRow(const LinkObject& row, std::span<const Finding> findings) {
  if (!Checked(row)) return;
  const std::string name = "line " + std::to_string(row.line) + ", column " +
                           std::to_string(row.column) + ": " + row.link;
  AddTestcase(body_, name, row.line, findings);
}

void JunitPart::AddFinding(const Finding& finding) {
  if (finding.row) return;
  AddTestcase(page_cases_, std::string(FindingTitle(finding.kind)) + ": " + finding.link, 0,
              std::span<const Finding>(&finding, 1));
}

PageText JunitPart::Finish(const RunSummary& summary) {
  // A page that could not be read has neither rating nor log.
  std::string properties;
  if (summary.rating > 0) {
    properties +=
        "      <property name=\"rating\" value=\"" + std::to_string(summary.rating) + "\"/>\n";
  }
  if (!summary.log_file.empty()) {
    properties += "      <property name=\"log\" value=\"" + XmlText(summary.log_file) + "\"/>\n";
  }
  if (!properties.empty()) properties = "    <properties>\n" + properties + "    </properties>\n";
  return {"  <testsuite name=\"" + name_ + "\" tests=\"" + std::to_string(tests_) +
              "\" failures=\"" + std::to_string(failures_) + "\" errors=\"" +
              std::to_string(errors_) + "\" skipped=\"0\">\n" + properties,
          {},
          std::move(body_),
          page_cases_ + "  </testsuite>\n"};
}

void JunitPart::AddTestcase(std::string& out, const std::string& name, std::int64_t line,
                            std::span<const Finding> findings) {
  ++tests_;
  out += "    <testcase name=\"" + XmlText(name) + "\" classname=\"" + name_ + "\" file=\"" +
         file_ + '"';
  if (line > 0) out += " line=\"" + std::to_string(line) + '"';
  std::string failures;
  std::string warnings;
  for (const Finding& finding : findings) {
    const std::string kind(FindingWord(finding.kind));
    if (finding.severity == Severity::kError) {
      const bool unread = finding.kind == FindingKind::kUnreadable;
      ++(unread ? errors_ : failures_);
      const std::string element = unread ? "error" : "failure";
      failures += "      <" + element + " type=\"" + kind + "\" message=\"" +
                  XmlText(finding.message) + "\">" + XmlText(finding.message) + "</" + element +
                  ">\n";
    } else {
      if (!warnings.empty()) warnings += "&#10;";
      warnings += XmlText("warning, " + kind + ": " + finding.message);
    }
  }
  if (failures.empty() && warnings.empty()) {
    out += "/>\n";
    return;
  }
  out += ">\n" + failures;
  if (!warnings.empty()) out += "      <system-out>" + warnings + "</system-out>\n";
  out += "    </testcase>\n";
}

JunitWriter::JunitWriter(std::ostream& out) : out_(out) {
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"quorvel-check\">\n";
}

Status JunitWriter::Finish(const run::SiteTotals& /*totals*/) {
  out_ << "</testsuites>\n";
  return {};
}

}  // namespace quorvel::reports
