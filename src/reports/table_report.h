#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reports/page_report.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// A site table's part: the page's findings, one line each, under its name.
class TablePart final : public PagePart {
 public:
  /// `colour` paints each finding's kind by its severity.
  TablePart(std::string name, bool colour) : name_(std::move(name)), colour_(colour) {}

  void AddFinding(const Finding& finding) override;
  bool WantsRows() const override { return false; }
  PageText Finish(const RunSummary& summary) override;

 private:
  std::string name_;
  bool colour_;
};

/// A site's table: the findings of each page, then a line per page and the
/// totals.
class TableWriter final : public ReportWriter {
 public:
  TableWriter(std::ostream& out, bool colour) : out_(out), colour_(colour) {}

  void AddPage(const run::PageResult& page, const PageText& text) override;
  Status Finish(const run::SiteTotals& totals) override;

 private:
  /// A page's line: its name is `name_size` bytes of `names_` from
  /// `name_at`.
  struct PageLine {
    std::size_t name_at, name_size;
    std::int64_t objects, warnings, errors, missing;
    int rating;
  };
  std::ostream& out_;
  bool colour_;
  /// A site has many pages: the lines grow in blocks, never copied, and the
  /// names are one text.
  std::deque<PageLine> pages_;
  std::string names_;
};

/// One page's table: every row as it last stood, then the page's totals
/// (FormatTable). The column widths need every row, so the rows stay until
/// the page is done.
class OnePageTable final : public ReportPage {
 public:
  /// `colour` paints each row's status by its worst finding.
  explicit OnePageTable(bool colour) : colour_(colour) {}

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void AddFinding(const Finding& finding) override;
  PageText Finish(const RunSummary& summary) override;

 private:
  bool colour_;
  std::vector<LinkObject> rows_;
  std::vector<std::optional<Severity>> worst_;
};

/// Puts out the one page's table as it stands.
class OnePageTableWriter final : public ReportWriter {
 public:
  explicit OnePageTableWriter(std::ostream& out) : out_(out) {}

  void AddPage(const run::PageResult& /*page*/, const PageText& text) override {
    PutPageText(out_, text);
  }
  Status Finish(const run::SiteTotals& /*totals*/) override { return {}; }

 private:
  std::ostream& out_;
};

}  // namespace quorvel::reports
