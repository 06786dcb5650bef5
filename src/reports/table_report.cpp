#include "reports/table_report.h"

#include <algorithm>

#include "reports/finding_words.h"
#include "reports/report_text.h"
#include "reports/table_text.h"
#include "reports/terminal_text.h"

namespace quorvel::reports {

namespace {

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

/// "4/5", or "-" for a page that has no rating.
std::string RatingText(int rating) { return rating > 0 ? std::to_string(rating) + "/5" : "-"; }

}  // namespace

void TablePart::AddFinding(const Finding& finding) {
  const std::string line = finding.line > 0 ? std::to_string(finding.line) : "-";
  const std::string title(FindingTitle(finding.kind));
  const Paint paint = finding.severity == Severity::kError ? Paint::kProblem : Paint::kWarning;
  // What could not be read says why; the reason names the file.
  const std::string& what =
      finding.kind == FindingKind::kUnreadable ? finding.message : finding.link;
  body_ += "  " + PadLeft(line, 6) + "  " + Painted(title, paint, colour_) +
           std::string(title.size() < 21 ? 21 - title.size() : 0, ' ') + "  " + TerminalText(what) +
           '\n';
}

PageText TablePart::Finish(const RunSummary& summary) {
  if (body_.empty()) return PagePart::Finish(summary);
  return {TerminalText(name_) + '\n', {}, std::move(body_), "\n"};
}

void TableWriter::AddPage(const run::PageResult& page, const PageText& text) {
  PutPageText(out_, text);
  const RunOutcome& outcome = page.outcome;
  pages_.push_back({TerminalText(page.page.name), run::CheckedObjectsOf(outcome),
                    outcome.findings.warnings, outcome.findings.errors,
                    outcome.findings.Of(FindingKind::kMissingObject), outcome.rating});
}

Status TableWriter::Finish(const run::SiteTotals& totals) {
  std::size_t width = 4;
  for (const PageLine& page : pages_) width = std::max(width, page.name.size());
  out_ << PadRight("Page", width) << "  Objects  Warnings  Errors  Missing  Rating\n";
  for (const PageLine& page : pages_) {
    out_ << PadRight(page.name, width) << "  " << PadLeft(std::to_string(page.objects), 7) << "  "
         << PadLeft(std::to_string(page.warnings), 8) << "  "
         << PadLeft(std::to_string(page.errors), 6) << "  "
         << PadLeft(std::to_string(page.missing), 7) << "  " << PadLeft(RatingText(page.rating), 6)
         << '\n';
  }
  out_ << "\nPages:             " << totals.pages << '\n';
  out_ << "Processed objects: " << totals.processed << '\n';
  out_ << FindingTotalsText(totals.web_links, totals.findings, colour_);
  out_ << "Pages per rating: ";
  for (int rating = 5; rating >= 1; --rating) {
    out_ << ' ' << rating << "/5: " << totals.ratings[static_cast<std::size_t>(rating)]
         << (rating > 1 ? "," : "\n");
  }
  if (totals.unchecked > 0) {
    out_ << "Links not checked: " << totals.unchecked
         << " (more than one on a line; --every-link checks them)\n";
  }
  if (!totals.index.empty()) out_ << "Logs:              " << TerminalText(totals.index) << '\n';
  return {};
}

std::size_t OnePageTable::AddRow(const LinkObject& object) {
  rows_.push_back(object);
  worst_.emplace_back();
  return rows_.size() - 1;
}

void OnePageTable::UpdateRow(std::size_t index, const LinkObject& object) {
  if (index < rows_.size()) rows_[index] = object;
}

void OnePageTable::AddFinding(const Finding& finding) {
  if (!finding.row || *finding.row >= worst_.size()) return;
  std::optional<Severity>& worst = worst_[*finding.row];
  if (!worst || finding.severity == Severity::kError) worst = finding.severity;
}

PageText OnePageTable::Finish(const RunSummary& summary) {
  return {{}, {}, FormatTable(rows_, summary, {worst_, colour_}), {}};
}

}  // namespace quorvel::reports
