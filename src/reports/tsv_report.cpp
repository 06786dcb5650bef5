/*
 * Writes each row as one TSV line, with the page's path first.
 */
#include "reports/tsv_report.h"

#include "reports/report_text.h"
#include "reports/row_texts.h"

namespace quorvel::reports {

// The path is made one line and valid UTF-8 once, with its tab attached, and reused for every row.
TsvPart::TsvPart(const std::string& page) : path_(ValidUtf8(OneLine(page)) + '\t') {}

// The findings are not written, only the row's own texts.
void TsvPart::AddRow(const LinkObject& row, std::span<const Finding> /*findings*/) {
  body_ += path_;
  body_ += ValidUtf8(TsvRow(row));
  body_ += '\n';
}

}  // namespace quorvel::reports
