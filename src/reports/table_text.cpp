#include "reports/table_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "checker/object_display.h"
#include "reports/report_text.h"
#include "reports/terminal_text.h"

namespace quorvel::reports {

std::string FindingTotalsText(const WebLinkTally& web_links, const FindingTally& findings) {
  std::string out;
  if (web_links.asked > 0 || web_links.excluded > 0) {
    out += "Web links:         " + std::to_string(web_links.asked) + " asked (" +
           std::to_string(web_links.fine()) + " fine, " + std::to_string(web_links.broken) +
           " broken; " + std::to_string(web_links.from_cache) + " from cache), " +
           std::to_string(web_links.excluded) + " excluded\n";
  }
  out += "Warnings:          " + std::to_string(findings.warnings) + '\n';
  out += "Errors:            " + std::to_string(findings.errors) + '\n';
  out += "Missing objects:   " + std::to_string(findings.Of(FindingKind::kMissingObject)) + '\n';
  return out;
}

std::string FormatTable(std::span<const LinkObject> objects, const run::RunSummary& summary) {
  const std::array<std::string, 4> headings = {"Name", "Path", "Size", "Status"};
  std::array<std::size_t, 4> widths{};
  for (std::size_t c = 0; c < headings.size(); ++c) widths[c] = headings[c].size();
  std::vector<ObjectTexts> rows;
  rows.reserve(objects.size());
  for (const LinkObject& object : objects) rows.push_back(DisplayTexts(object));
  for (const ObjectTexts& row : rows) {
    widths[0] = std::max(widths[0], TerminalText(row.name).size());
    widths[1] = std::max(widths[1], TerminalText(row.path).size());
    widths[2] = std::max(widths[2], TerminalText(row.size).size());
    widths[3] = std::max(widths[3], TerminalText(row.status).size());
  }
  auto line = [&](const std::array<std::string, 4>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::string cell = TerminalText(cells[c]);
      // Sizes read best right-aligned.
      const std::size_t pad = widths[c] > cell.size() ? widths[c] - cell.size() : 0;
      if (c == 2)
        text += std::string(pad, ' ') + cell;
      else
        text += cell + (c + 1 < cells.size() ? std::string(pad, ' ') : "");
      if (c + 1 < cells.size()) text += "  ";
    }
    return text + '\n';
  };
  std::string out = line(headings);
  out += line({std::string(widths[0], '-'), std::string(widths[1], '-'),
               std::string(widths[2], '-'), std::string(widths[3], '-')});
  for (const ObjectTexts& row : rows) out += line({row.name, row.path, row.size, row.status});
  out += "\nPage:              " + TerminalText(summary.page) + '\n';
  out += "Processed objects: " + std::to_string(summary.processed) + '\n';
  out += FindingTotalsText(summary.web_links, summary.findings);
  out += "Rating:            " + std::to_string(summary.rating) + "/5\n";
  if (summary.unchecked > 0) {
    out += "Links not checked: " + std::to_string(summary.unchecked) +
           " (more than one on a line; --every-link checks them)\n";
  }
  out += "Log:               " + TerminalText(summary.log_file) + '\n';
  return out;
}

}  // namespace quorvel::reports
