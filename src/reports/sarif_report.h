#pragma once

#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// A SARIF part: the page's findings as SARIF results, "," between them.
class SarifPart final : public PagePart {
 public:
  explicit SarifPart(const std::string& page);

  void AddFinding(const Finding& finding) override;

 private:
  std::string uri_;
};

/// One SARIF log with one rule per kind of finding and the results of
/// every page.
class SarifWriter final : public ReportWriter {
 public:
  explicit SarifWriter(std::ostream& out);

  void AddPage(const run::PageResult& page, const PageText& text) override;
  Status Finish(const run::SiteTotals& totals) override;

 private:
  std::ostream& out_;
  std::string tail_;
  bool first_ = true;
};

}  // namespace quorvel::reports
