/*
 * Builds one page's JUnit testsuite. AddRow gathers the findings of each checked row into one
 * testcase per distinct link, and AddFinding makes one testcase for each finding that has no row.
 * Finish then writes every case through PutCase, which counts failures and errors while it appends
 * to body_, and only afterwards builds the testsuite head from those counts. JunitWriter puts a
 * single testsuites element around all the pages' texts: it opens the element when constructed and
 * closes it in Finish.
 */
#include "reports/junit_report.h"

#include "reports/finding_words.h"
#include "reports/report_text.h"

namespace quorvel::reports {

namespace {

/// A row that was checked: every local object but an excluded one, and a
/// web link when it was asked.
bool Checked(const LinkObject& row) {
  if (row.kind == ObjectKind::kExcluded) return false;
  if (row.kind != ObjectKind::kWebLink && row.kind != ObjectKind::kBrokenWebLink) return true;
  // A web link counts only when its web answer was asked for; a web row with no web data is left
  // out.
  return row.web && row.web->asked;
}

/// "line 4, column 46: " where the finding stands; nothing for the page.
std::string Where(const Finding& finding) {
  if (finding.line <= 0) return {};
  std::string where = "line " + std::to_string(finding.line);
  if (finding.column > 0) where += ", column " + std::to_string(finding.column);
  return where + ": ";
}

}  // namespace

JunitPart::JunitPart(const std::string& page, const std::string& name)
    : name_(XmlText(name)), file_(XmlText(page)) {}

void JunitPart::AddRow(const LinkObject& row, std::span<const Finding> findings) {
  if (!Checked(row)) return;
  // Rows with the same link share one testcase. try_emplace records the next index only the first
  // time a link is seen, so a link at rows 3 and 9 keeps the line of row 3 and collects both rows'
  // findings in order.
  const auto [at, added] = case_of_link_.try_emplace(row.link, cases_.size());
  if (added) cases_.push_back({row.link, row.line, {}});
  Case& testcase = cases_[at->second];
  testcase.findings.insert(testcase.findings.end(), findings.begin(), findings.end());
}

void JunitPart::AddFinding(const Finding& finding) {
  // Findings about a row reach the testcase through AddRow, so here only findings about no row
  // become testcases, one each, named by the finding's title and its link.
  if (finding.row) return;
  page_cases_.push_back({std::string(FindingTitle(finding.kind)) + ": " + finding.link, 0,
                         std::vector<Finding>{finding}});
}

PageText JunitPart::Finish(const RunSummary& summary) {
  // Every case must go through PutCase before the head is built, since PutCase is what fills
  // failures_, errors_ and body_.
  for (const Case& testcase : cases_) PutCase(testcase);
  for (const Case& testcase : page_cases_) PutCase(testcase);
  const std::size_t tests = cases_.size() + page_cases_.size();
  // A page that could not be read has neither rating nor log; a run
  // without logs names none.
  std::string properties;
  // A rating of zero or less is left out.
  if (summary.rating > 0) {
    properties +=
        "      <property name=\"rating\" value=\"" + std::to_string(summary.rating) + "\"/>\n";
  }
  if (!summary.log_file.empty()) {
    properties += "      <property name=\"log\" value=\"" + XmlText(summary.log_file) + "\"/>\n";
  }
  // The properties element is written only when it holds at least one property.
  if (!properties.empty()) properties = "    <properties>\n" + properties + "    </properties>\n";
  // The head carries the counts, spooled stays empty, and the built body moves out, so body_ is
  // left empty after Finish.
  return {"  <testsuite name=\"" + name_ + "\" tests=\"" + std::to_string(tests) +
              "\" failures=\"" + std::to_string(failures_) + "\" errors=\"" +
              std::to_string(errors_) + "\" skipped=\"0\">\n" + properties,
          {},
          std::move(body_),
          "  </testsuite>\n"};
}

void JunitPart::PutCase(const Case& testcase) {
  body_ += "    <testcase name=\"" + XmlText(testcase.name) + "\" classname=\"" + name_ +
           "\" file=\"" + file_ + '"';
  // A line of zero, as the page's own testcases have, writes no line attribute.
  if (testcase.line > 0) body_ += " line=\"" + std::to_string(testcase.line) + '"';
  std::string failures;
  std::string warnings;
  for (const Finding& finding : testcase.findings) {
    const std::string kind(FindingWord(finding.kind));
    if (finding.severity == Severity::kError) {
      const bool unread = finding.kind == FindingKind::kUnreadable;
      // An unreadable error counts as a JUnit error and any other error as a failure; each gets
      // its own element.
      ++(unread ? errors_ : failures_);
      failures += std::string("      <") + (unread ? "error" : "failure") + " type=\"" + kind +
                  "\" message=\"" + XmlText(Where(finding) + finding.message) + "\"/>\n";
    } else {
      // Non-error findings are joined into one system-out text, separated by an escaped newline so
      // that each warning stays on its own line.
      if (!warnings.empty()) warnings += "&#10;";
      warnings += XmlText("warning, " + kind + ": " + Where(finding) + finding.message);
    }
  }
  // A case with no findings is written self-closed, which JUnit reads as passed.
  if (failures.empty() && warnings.empty()) {
    body_ += "/>\n";
    return;
  }
  body_ += ">\n" + failures;
  if (!warnings.empty()) body_ += "      <system-out>" + warnings + "</system-out>\n";
  body_ += "    </testcase>\n";
}

JunitWriter::JunitWriter(std::ostream& out) : out_(out) {
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"quorvel-check\">\n";
}

// The totals are not needed, because each testsuite already carries its own counts.
Status JunitWriter::Finish(const run::SiteTotals& /*totals*/) {
  out_ << "</testsuites>\n";
  return {};
}

}  // namespace quorvel::reports
