#pragma once

#include <string>

#include "foundation/replacing_file.h"
#include "reports/report_writer.h"

namespace quorvel::reports {

/// The index of a site run's logs: a line per page with its rating, counts
/// and a link to its log, then the sums. Written to its file as pages come
/// in, and in place only once it is whole.
class SiteIndex final : public ReportWriter {
 public:
  /// `html` writes an HTML index, else a text one; `html_log_names` says
  /// the pages' logs are named as HTML logs (run::LogNameOf).
  SiteIndex(std::string path, bool html, bool html_log_names);

  void AddPage(const run::PageResult& page, const PageText& text) override;
  Status Finish(const run::SiteTotals& totals) override;

 private:
  ReplacingFile file_;
  /// The line being made, its room used again page after page.
  std::string line_;
  bool html_;
  bool html_log_names_;
};

}  // namespace quorvel::reports
