#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// The version of the JSON document's shape; it goes up when a member
/// changes its meaning or goes away.
inline constexpr int kJsonReportVersion = 1;

/// A JSON part: the page's document, its rows with the findings about
/// them, then the findings about no row.
class JsonPart final : public PagePart {
 public:
  void AddRow(const LinkObject& row, std::span<const Finding> findings) override;
  void AddFinding(const Finding& finding) override;
  PageText Finish(const RunSummary& summary) override;

 private:
  std::size_t rows_ = 0;
  std::string page_findings_;
};

/// One JSON document, whatever the number of pages: the pages, then the
/// totals.
class JsonWriter final : public ReportWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void AddPage(const run::PageResult& page, const PageText& text) override;
  Status Finish(const run::SiteTotals& totals) override;

 private:
  void Start();

  std::ostream& out_;
  bool started_ = false;
  bool first_ = true;
};

}  // namespace quorvel::reports
