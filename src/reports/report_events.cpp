#include "reports/report_events.h"

#include <algorithm>
#include <utility>

#include "reports/report_formats.h"
#include "reports/row_spool.h"
#include "reports/table_report.h"

namespace quorvel::reports {

ReportEvents::ReportEvents(OutputFormat format, std::ostream& out, bool single_page, bool check_web,
                           int jobs)
    : format_(format),
      out_(out),
      single_page_(single_page),
      check_web_(check_web),
      spare_room_(3 * static_cast<std::size_t>(std::max(jobs, 1))) {}

void ReportEvents::Started(const run::SiteLogs& logs) {
  if (!logs.index.empty()) {
    index_ = std::make_unique<SiteIndex>(logs.index, logs.html, logs.html_log_names);
  }
}

std::unique_ptr<ReportPage> ReportEvents::Start(const run::SitePage& page) {
  if (single_page_ && format_ == OutputFormat::kTable) return std::make_unique<OnePageTable>();
  std::unique_ptr<PagePart> part = MakePagePart(format_, page);
  // One page's JSON and TSV rows wait in a file, so a large page costs
  // little memory; web answers change rows long after they were added, so
  // then every row stays in memory until the page is done.
  const bool spooled = single_page_ &&
                       (format_ == OutputFormat::kJson || format_ == OutputFormat::kTsv) &&
                       !check_web_;
  if (spooled) return std::make_unique<RowSpool>(std::move(part));
  part->TakeRoom(spare_room_.Take().value_or(std::string()));
  return std::make_unique<PageReport>(std::move(part), check_web_);
}

void ReportEvents::Done(const run::PageResult& result, ReportPage& page) {
  if (index_) index_->AddPage(result, page.text());
  if (single_page_ && result.outcome.page_error) {
    nothing_to_write_ = true;
    return;
  }
  Writer().AddPage(result, page.text());
  if (const Status spooled = page.written(); !spooled && written_) written_ = spooled;
  spare_room_.Give(std::move(page.text().body));
}

void ReportEvents::Drop(std::unique_ptr<ReportPage> page) {
  spare_room_.Give(std::move(page->text().body));
}

Status ReportEvents::Finish(const run::SiteTotals& totals) {
  if (!nothing_to_write_) static_cast<void>(Writer().Finish(totals));
  return index_ ? index_->Finish(totals) : Status();
}

ReportWriter& ReportEvents::Writer() {
  if (!writer_) writer_ = MakeReportWriter(format_, out_, single_page_);
  return *writer_;
}

}  // namespace quorvel::reports
