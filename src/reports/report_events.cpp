#include "reports/report_events.h"

#include <algorithm>
#include <utility>

#include "reports/report_formats.h"
#include "reports/row_spool.h"
#include "reports/table_report.h"

namespace quorvel::reports {

ReportEvents::ReportEvents(const ReportOptions& options, std::ostream& out)
    : options_(options),
      out_(out),
      spare_room_(3 * static_cast<std::size_t>(std::max(options.jobs, 1))) {}

void ReportEvents::Started(const run::SiteLogs& logs) {
  if (options_.writes_index && !logs.index.empty()) {
    index_ = std::make_unique<SiteIndex>(logs.index, logs.html, logs.html_log_names);
  }
}

bool ReportEvents::WantsRows() const {
  // A page's part of the report knows; any page's part is the same.
  return MakePagePart(options_, run::SitePage{})->WantsRows();
}

std::unique_ptr<ReportPage> ReportEvents::Start(const run::SitePage& page) {
  if (options_.single_page && options_.format == OutputFormat::kTable) {
    return std::make_unique<OnePageTable>(options_.colour);
  }
  std::unique_ptr<PagePart> part = MakePagePart(options_, page);
  // One page's JSON and TSV rows wait in a file, so a large page costs
  // little memory; web answers change rows long after they were added, so
  // then every row stays in memory until the page is done.
  const OutputFormat format = options_.format;
  const bool spooled = options_.single_page &&
                       (format == OutputFormat::kJson || format == OutputFormat::kTsv) &&
                       !options_.check_web;
  if (spooled) return std::make_unique<RowSpool>(std::move(part));
  part->TakeRoom(spare_room_.Take().value_or(std::string()));
  return std::make_unique<PageReport>(std::move(part), options_.check_web);
}

void ReportEvents::Done(const run::PageResult& result, ReportPage& page) {
  if (index_) index_->AddPage(result, page.text());
  if (options_.single_page && result.outcome.page_error) {
    nothing_to_write_ = true;
    return;
  }
  Writer().AddPage(result, page.text());
  if (const Status spooled = page.written(); !spooled && written_) written_ = spooled;
  GiveRoom(std::move(page.text().body));
}

void ReportEvents::GiveRoom(std::string body) {
  // Room of less than a page of memory costs nothing to fetch afresh.
  constexpr std::size_t kWorthKeeping = 4096;
  if (body.capacity() >= kWorthKeeping) spare_room_.Give(std::move(body));
}

void ReportEvents::Drop(std::unique_ptr<ReportPage> page) {
  GiveRoom(std::move(page->text().body));
}

Status ReportEvents::Finish(const run::SiteTotals& totals) {
  if (!nothing_to_write_) static_cast<void>(Writer().Finish(totals));
  return index_ ? index_->Finish(totals) : Status();
}

void ReportEvents::Abandon() {
  // The index's file goes with it.
  index_.reset();
}

ReportWriter& ReportEvents::Writer() {
  if (!writer_) {
    writer_ = MakeReportWriter(options_, out_);
  }
  return *writer_;
}

}  // namespace quorvel::reports
