/*
 * Maps the run's output format to the part each page fills and to the writer that puts the pages
 * out. Each format picks one pair of these. For the table, whether the run is a single page
 * decides the writer.
 */
#include "reports/report_formats.h"

#include "reports/json_report.h"
#include "reports/junit_report.h"
#include "reports/sarif_report.h"
#include "reports/table_report.h"
#include "reports/tsv_report.h"

namespace quorvel::reports {

std::unique_ptr<PagePart> MakePagePart(const ReportOptions& options, const run::SitePage& page) {
  switch (options.format) {
    case OutputFormat::kTable:
      // The table and JUnit name the page by its name; TSV, JUnit's file attribute and SARIF use
      // its path.
      return std::make_unique<TablePart>(page.name, options.colour);
    case OutputFormat::kTsv:
      return std::make_unique<TsvPart>(page.path);
    case OutputFormat::kJson:
      return std::make_unique<JsonPart>();
    case OutputFormat::kJunit:
      return std::make_unique<JunitPart>(page.path, page.name);
    case OutputFormat::kSarif:
      return std::make_unique<SarifPart>(page.path, options.source_root);
  }
  // Reached only by a format value outside the listed cases, which gets null.
  return nullptr;
}

std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOptions& options, std::ostream& out) {
  switch (options.format) {
    case OutputFormat::kTable:
      // One page's table has a writer of its own; otherwise the table writer takes the colour
      // setting.
      if (options.single_page) return std::make_unique<OnePageTableWriter>(out);
      return std::make_unique<TableWriter>(out, options.colour);
    case OutputFormat::kTsv:
      return std::make_unique<TsvWriter>(out);
    case OutputFormat::kJson:
      return std::make_unique<JsonWriter>(out);
    case OutputFormat::kJunit:
      return std::make_unique<JunitWriter>(out);
    case OutputFormat::kSarif:
      return std::make_unique<SarifWriter>(out, options.source_root);
  }
  return nullptr;
}

}  // namespace quorvel::reports
