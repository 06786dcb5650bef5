#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/error.h"
#include "reports/page_report.h"
#include "reports/report_writer.h"
#include "reports/site_index.h"
#include "run/kept_for_reuse.h"
#include "run/run_events.h"
#include "settings/option_table.h"

namespace quorvel::reports {

/// A run's reports: the report of one format on a stream and, for a site,
/// the index of its logs. Each page's part of the report is made on the
/// thread that checks the page; the parts go out in page order.
class ReportEvents : public run::TypedRunEvents<ReportPage> {
 public:
  /// `single_page` as the run's shape says; with `check_web`, web answers
  /// change rows long after they came, so rows wait for the page's end.
  /// `jobs` pages are checked at once: the room of as many pages' texts is
  /// kept for the next ones.
  ReportEvents(OutputFormat format, std::ostream& out, bool single_page, bool check_web, int jobs);

  void Started(const run::SiteLogs& logs) override;
  std::unique_ptr<ReportPage> Start(const run::SitePage& page) override;
  void Done(const run::PageResult& result, ReportPage& page) override;
  void Drop(std::unique_ptr<ReportPage> page) override;
  /// Ends the report; an error when the index was not written.
  Status Finish(const run::SiteTotals& totals) override;

  /// Why the report lacks rows, if it does: a page's spool failed.
  const Status& written() const { return written_; }

 private:
  ReportWriter& Writer();

  OutputFormat format_;
  std::ostream& out_;
  bool single_page_;
  bool check_web_;
  /// Made when the first page is done: one page that could not be read
  /// writes no report at all.
  std::unique_ptr<ReportWriter> writer_;
  bool nothing_to_write_ = false;
  std::unique_ptr<SiteIndex> index_;
  run::KeptForReuse<std::string> spare_room_;
  Status written_;
};

}  // namespace quorvel::reports
