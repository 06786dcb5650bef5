#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// A JUnit part: the page's testsuite, one testcase per checked row and one
/// per finding about no row. Each error is a failure of its testcase, or an
/// error when something could not be read and so was not checked; the
/// warnings go to the testcase's output, as they fail nothing.
class JunitPart final : public PagePart {
 public:
  JunitPart(const std::string& page, const std::string& name);

  void AddRow(const LinkObject& row, std::span<const Finding> findings) override;
  void AddFinding(const Finding& finding) override;
  PageText Finish(const RunSummary& summary) override;

 private:
  void AddTestcase(std::string& out, const std::string& name, std::int64_t line,
                   std::span<const Finding> findings);

  std::string name_;
  std::string file_;
  std::int64_t tests_ = 0;
  std::int64_t failures_ = 0;
  std::int64_t errors_ = 0;
  /// The testcases of findings about no row, which come after the rows.
  std::string page_cases_;
};

/// The testsuites of every page in one document.
class JunitWriter final : public ReportWriter {
 public:
  explicit JunitWriter(std::ostream& out);

  void AddPage(const run::PageResult& /*page*/, const PageText& text) override {
    PutPageText(out_, text);
  }
  Status Finish(const run::SiteTotals& totals) override;

 private:
  std::ostream& out_;
};

}  // namespace quorvel::reports
