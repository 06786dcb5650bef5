#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// A JUnit part: the page's testsuite, one testcase per link (as written)
/// that was checked and one per finding about no row. A link's testcase
/// stays the same whatever moves on the page, so CI servers can follow it
/// from run to run; each error of the link is a failure of it, whose message
/// says where the link stands, or an error when something could not be read
/// and so was not checked. Warnings go to the testcase's output, as they
/// fail nothing.
class JunitPart final : public PagePart {
 public:
  JunitPart(const std::string& page, const std::string& name);

  void AddRow(const LinkObject& row, std::span<const Finding> findings) override;
  void AddFinding(const Finding& finding) override;
  PageText Finish(const RunSummary& summary) override;

 private:
  /// One testcase: its findings in the order they came.
  struct Case {
    std::string name;
    std::int64_t line = 0;
    std::vector<Finding> findings;
  };

  void PutCase(const Case& testcase);

  std::string name_;
  std::string file_;
  std::int64_t failures_ = 0;
  std::int64_t errors_ = 0;
  /// The links' testcases in the order the links first came, then the
  /// page's.
  std::vector<Case> cases_;
  std::unordered_map<std::string, std::size_t> case_of_link_;
  std::vector<Case> page_cases_;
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
