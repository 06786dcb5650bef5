/*
 * Builds the site table report. TablePart collects each page's findings as padded lines under the
 * page's name. TableWriter puts each page's text out as it arrives and keeps one compact line of
 * counts per page; at Finish it prints every page's line, aligned to the longest name, and then
 * the site totals. OnePageTable keeps every row plus one worst-severity slot per row, set by
 * findings that name their row, and hands both to FormatTable when the page ends.
 */
#include "reports/table_report.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "reports/finding_words.h"
#include "reports/report_text.h"
#include "reports/table_text.h"
#include "reports/terminal_text.h"

namespace quorvel::reports {

namespace {

// Neither pad cuts text wider than `width`: such text comes back whole, so a long cell pushes its
// line out rather than losing bytes.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

/// "4/5", or "-" for a page that has no rating.
std::string RatingText(int rating) { return rating > 0 ? std::to_string(rating) + "/5" : "-"; }

/// Adds `text` to `line`, after the spaces that make it `width` wide.
void AddPaddedLeft(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line += text;
}

/// Adds `number` to `line` as AddPaddedLeft does.
void AddNumber(std::string& line, std::int64_t number, std::size_t width) {
  // 24 bytes hold any std::int64_t in decimal (at most 19 digits and a sign), so to_chars always
  // has room.
  char digits[24];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
  AddPaddedLeft(line, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

}  // namespace

void TablePart::AddFinding(const Finding& finding) {
  // A line of 0 or less means the finding has no line and shows "-"; the line text is then
  // right-aligned in 6 columns.
  const std::string line = finding.line > 0 ? std::to_string(finding.line) : "-";
  const std::string title(FindingTitle(finding.kind));
  const Paint paint = finding.severity == Severity::kError ? Paint::kProblem : Paint::kWarning;
  // What could not be read says why; the reason names the file.
  const std::string& what =
      finding.kind == FindingKind::kUnreadable ? finding.message : finding.link;
  // The title is padded to 21 columns by its own length, outside Painted, so colour escapes never
  // count toward the width; a title of 21 bytes or more gets no padding.
  body_ += "  " + PadLeft(line, 6) + "  " + Painted(title, paint, colour_) +
           std::string(title.size() < 21 ? 21 - title.size() : 0, ' ') + "  " + TerminalText(what) +
           '\n';
}

PageText TablePart::Finish(const RunSummary& summary) {
  // A page without findings adds nothing of its own and gives what PagePart::Finish gives.
  if (body_.empty()) return PagePart::Finish(summary);
  return {TerminalText(name_) + '\n', {}, std::move(body_), "\n"};
}

void TableWriter::AddPage(const run::PageResult& page, const PageText& text) {
  PutPageText(out_, text);
  const RunOutcome& outcome = page.outcome;
  // The name is appended to the shared names_ text, and the line stores only its offset and
  // length, so pages_ holds no strings of its own.
  const std::size_t name_at = names_.size();
  names_ += TerminalText(page.page.name);
  pages_.push_back({name_at, names_.size() - name_at, run::CheckedObjectsOf(outcome),
                    outcome.findings.warnings, outcome.findings.errors,
                    outcome.findings.Of(FindingKind::kMissingObject), outcome.rating});
}

Status TableWriter::Finish(const run::SiteTotals& totals) {
  // Starts at 4, the width of the "Page" heading; since it ends at least as wide as every name,
  // width - name_size below never wraps.
  std::size_t width = 4;
  for (const PageLine& page : pages_) width = std::max(width, page.name_size);
  out_ << PadRight("Page", width) << "  Objects  Warnings  Errors  Missing  Rating\n";
  // The lines go out a block at a time: a site has many.
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string lines;
  for (const PageLine& page : pages_) {
    lines.append(names_, page.name_at, page.name_size);
    lines.append(width - page.name_size, ' ');
    lines += "  ";
    AddNumber(lines, page.objects, 7);
    lines += "  ";
    AddNumber(lines, page.warnings, 8);
    lines += "  ";
    AddNumber(lines, page.errors, 6);
    lines += "  ";
    AddNumber(lines, page.missing, 7);
    lines += "  ";
    AddPaddedLeft(lines, RatingText(page.rating), 6);
    lines += '\n';
    // Writing the buffer out once it reaches 64 KiB keeps memory bounded for large sites while
    // still writing in big pieces; what remains goes out after the loop.
    if (lines.size() >= kBlock) {
      out_ << lines;
      lines.clear();
    }
  }
  out_ << lines;
  out_ << "\nPages:             " << totals.pages << '\n';
  out_ << "Processed objects: " << totals.processed << '\n';
  out_ << FindingTotalsText(totals.web_links, totals.findings, colour_);
  out_ << "Pages per rating: ";
  // Ratings 5 down to 1 index totals.ratings directly, so it needs room for index 5; commas
  // separate the counts and the last one ends the line.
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
  // worst_ grows with rows_, so the index returned here also names the row's severity slot.
  worst_.emplace_back();
  return rows_.size() - 1;
}

void OnePageTable::UpdateRow(std::size_t index, const LinkObject& object) {
  // An index that no AddRow returned is ignored.
  if (index < rows_.size()) rows_[index] = object;
}

void OnePageTable::AddFinding(const Finding& finding) {
  // Findings without a row, or naming a row not yet added, mark nothing.
  if (!finding.row || *finding.row >= worst_.size()) return;
  std::optional<Severity>& worst = worst_[*finding.row];
  // The first finding of a row sets its mark and any later error overwrites it, so once an error
  // is marked, a warning cannot replace it.
  if (!worst || finding.severity == Severity::kError) worst = finding.severity;
}

PageText OnePageTable::Finish(const RunSummary& summary) {
  return {{}, {}, FormatTable(rows_, summary, {worst_, colour_}), {}};
}

}  // namespace quorvel::reports
