#pragma once

#include "foundation/error.h"
#include "reports/page_report.h"
#include "run/run_events.h"
#include "run/run_totals.h"

namespace quorvel::reports {

/// Writes a run's report as its pages come in, in order, keeping little:
/// each page's part (MakePagePart) is made while the page is checked,
/// written when the page is added, and only what the closing part needs
/// stays.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  virtual void AddPage(const run::PageResult& page, const PageText& text) = 0;
  /// After the last page; an error when the report could not be kept.
  virtual Status Finish(const run::SiteTotals& totals) = 0;
};

}  // namespace quorvel::reports
