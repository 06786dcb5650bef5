#pragma once

#include <ostream>
#include <string>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// A TSV part: one line per row, the page's path first.
class TsvPart final : public PagePart {
 public:
  explicit TsvPart(const std::string& page);

  void AddRow(const LinkObject& row, std::span<const Finding> findings) override;

 private:
  std::string path_;
};

/// The rows of every page, one line each; no totals.
class TsvWriter final : public ReportWriter {
 public:
  explicit TsvWriter(std::ostream& out) : out_(out) {}

  void AddPage(const run::PageResult& /*page*/, const PageText& text) override {
    PutPageText(out_, text);
  }
  Status Finish(const run::SiteTotals& /*totals*/) override { return {}; }

 private:
  std::ostream& out_;
};

}  // namespace quorvel::reports
