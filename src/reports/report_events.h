#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/error.h"
#include "reports/page_report.h"
#include "reports/report_formats.h"
#include "reports/report_writer.h"
#include "reports/site_index.h"
#include "run/kept_for_reuse.h"
#include "run/run_events.h"
#include "settings/option_table.h"

namespace quorvel::reports {

/// A run's report of one format on a stream and, when asked, the index of a
/// site's logs. Each page's part of the report is made on the thread that
/// checks the page; the parts go out in page order.
class ReportEvents final : public run::TypedRunEvents<ReportPage> {
 public:
  ReportEvents(const ReportOptions& options, std::ostream& out);

  void Started(const run::SiteLogs& logs) override;
  /// Whether the report's form shows rows.
  bool WantsRows() const override;
  std::unique_ptr<ReportPage> Start(const run::SitePage& page) override;
  void Done(const run::PageResult& result, ReportPage& page) override;
  void Drop(std::unique_ptr<ReportPage> page) override;
  /// Ends the report; an error when the index was not written.
  Status Finish(const run::SiteTotals& totals) override;
  /// Leaves the report unended and the index as it was.
  void Abandon() override;

  /// Why the report lacks rows, if it does: a page's spool failed.
  const Status& written() const { return written_; }

 private:
  ReportWriter& Writer();
  /// Keeps a page's body for a later page, when it is large enough to be
  /// worth it.
  void GiveRoom(std::string body);

  ReportOptions options_;
  std::ostream& out_;
  /// Made when the first page is done: one page that could not be read
  /// writes no report at all.
  std::unique_ptr<ReportWriter> writer_;
  bool nothing_to_write_ = false;
  std::unique_ptr<SiteIndex> index_;
  run::KeptForReuse<std::string> spare_room_;
  Status written_;
};

}  // namespace quorvel::reports
