/*
 * Turns a page's rows and summary into terminal text. Each cell is made printable first, and each
 * column is as wide as its longest printable cell or heading. The totals lines shared with the
 * site table follow the rows. Colour is applied only after the padding is measured, so escape
 * sequences never shift columns.
 */
#include "reports/table_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "checker/object_display.h"
#include "reports/report_text.h"
#include "reports/terminal_text.h"

namespace quorvel::reports {

namespace {

/// A count, painted when it is above 0.
std::string Count(std::int64_t count, Paint paint, bool colour) {
  // A zero count is never painted, even with colour on.
  return Painted(std::to_string(count), paint, colour && count > 0);
}

}  // namespace

std::string FindingTotalsText(const WebLinkTally& web_links, const FindingTally& findings,
                              bool colour) {
  std::string out;
  // The web-links line appears only when links were asked or excluded; the fine count comes from
  // the tally's own fine().
  if (web_links.asked > 0 || web_links.excluded > 0) {
    out += "Web links:         " + std::to_string(web_links.asked) + " asked (" +
           std::to_string(web_links.fine()) + " fine, " +
           Count(web_links.broken, Paint::kProblem, colour) + " broken; " +
           std::to_string(web_links.from_cache) + " from cache), " +
           std::to_string(web_links.excluded) + " excluded\n";
  }
  out += "Warnings:          " + Count(findings.warnings, Paint::kWarning, colour) + '\n';
  out += "Errors:            " + Count(findings.errors, Paint::kProblem, colour) + '\n';
  out += "Missing objects:   " +
         Count(findings.Of(FindingKind::kMissingObject), Paint::kProblem, colour) + '\n';
  return out;
}

std::string FormatTable(std::span<const LinkObject> objects, const run::RunSummary& summary,
                        const TableMarks& marks) {
  const std::array<std::string, 4> headings = {"Name", "Path", "Size", "Status"};
  std::array<std::size_t, 4> widths{};
  // Widths start at each heading's length, so a page with no rows still lines up under the
  // headings.
  for (std::size_t c = 0; c < headings.size(); ++c) widths[c] = headings[c].size();
  std::vector<ObjectTexts> rows;
  rows.reserve(objects.size());
  for (const LinkObject& object : objects) rows.push_back(DisplayTexts(object));
  for (const ObjectTexts& row : rows) {
    // Widths are measured on the printable form, because a control byte becomes the four bytes
    // \xNN and would otherwise overflow its column.
    widths[0] = std::max(widths[0], TerminalText(row.name).size());
    widths[1] = std::max(widths[1], TerminalText(row.path).size());
    widths[2] = std::max(widths[2], TerminalText(row.size).size());
    widths[3] = std::max(widths[3], TerminalText(row.status).size());
  }
  auto line = [&](const std::array<std::string, 4>& cells,
                  std::optional<Severity> worst = std::nullopt) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::string cell = TerminalText(cells[c]);
      // Sizes read best right-aligned.
      const std::size_t pad = widths[c] > cell.size() ? widths[c] - cell.size() : 0;
      // Padding is worked out from the unpainted cell; the status cell is painted only when its
      // row has a mark.
      if (c == 3 && worst) {
        cell = Painted(cell, *worst == Severity::kError ? Paint::kProblem : Paint::kWarning,
                       marks.colour);
      }
      // Only the Size column is right-aligned: with width 4 and a size of "12", pad is 2 and the
      // cell becomes "  12". Other cells are left-aligned, and the last gets no trailing spaces.
      if (c == 2)
        text += std::string(pad, ' ') + cell;
      else
        text += cell + (c + 1 < cells.size() ? std::string(pad, ' ') : "");
      if (c + 1 < cells.size()) text += "  ";
    }
    return text + '\n';
  };
  std::string out = line(headings);
  // The second line is dashes as wide as each column.
  out += line({std::string(widths[0], '-'), std::string(widths[1], '-'),
               std::string(widths[2], '-'), std::string(widths[3], '-')});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ObjectTexts& row = rows[i];
    // A row past the end of marks.worst, which is every row when it is empty, is left unmarked.
    out += line({row.name, row.path, row.size, row.status},
                i < marks.worst.size() ? marks.worst[i] : std::nullopt);
  }
  out += "\nPage:              " + TerminalText(summary.page) + '\n';
  out += "Processed objects: " + std::to_string(summary.processed) + '\n';
  out += FindingTotalsText(summary.web_links, summary.findings, marks.colour);
  out += "Rating:            " + std::to_string(summary.rating) + "/5\n";
  if (summary.unchecked > 0) {
    out += "Links not checked: " + std::to_string(summary.unchecked) +
           " (more than one on a line; --every-link checks them)\n";
  }
  if (!summary.log_file.empty()) {
    out += "Log:               " + TerminalText(summary.log_file) + '\n';
  }
  // The whole text is passed through ValidUtf8 before it is returned.
  return ValidUtf8(out);
}

}  // namespace quorvel::reports
