#include "gui/saved_report.h"

#include "reports/report_events.h"
#include "reports/report_file.h"

namespace quorvel {

Status SaveReport(const std::string& path, OutputFormat format, bool single_page,
                  const std::vector<ReportedPage>& pages, const run::SiteTotals& totals) {
  Result<std::unique_ptr<reports::ReportFile>> file = reports::ReportFile::Open(path);
  if (!file) return file.error();
  reports::ReportOptions options;
  options.format = format;
  options.single_page = single_page;
  // Every row waits for its page's end, as when web answers came late, so
  // the findings meet their rows in whatever order they are given.
  options.check_web = true;
  reports::ReportEvents events(options, (*file)->stream());
  events.Started({});
  for (const ReportedPage& page : pages) {
    std::unique_ptr<run::PageEvents> view = events.StartPage(page.result->page);
    for (const LinkObject& row : page.rows) view->AddRow(row);
    if (page.findings != nullptr) {
      for (const Finding& finding : *page.findings) view->AddFinding(finding);
    }
    view->Checked(*page.result);
    events.PageDone(*page.result, *view);
  }
  if (const Status finished = events.Finish(totals); !finished) return finished;
  if (!events.written()) return events.written();
  return (*file)->Commit();
}

}  // namespace quorvel
