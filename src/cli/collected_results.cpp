#include "cli/collected_results.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/terminal_text.h"
#include "optimizer/object_display.h"

namespace quorvel::cli {

std::size_t CollectedResults::AddRow(const LinkObject& object) {
  rows_.push_back(object);
  return rows_.size() - 1;
}

void CollectedResults::UpdateRow(std::size_t index, const LinkObject& object) {
  if (index < rows_.size()) rows_[index] = object;
}

void CollectedResults::SetTotals(std::int64_t warnings, std::int64_t errors) {
  warnings_ = warnings;
  errors_ = errors;
}

namespace {

std::string IconText(const ObjectTexts& row) {
  return row.icon ? std::to_string(static_cast<int>(*row.icon)) : std::string();
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          std::array<char, 8> escaped{};
          std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
          out += escaped.data();
        } else {
          out += c;  // UTF-8 passes through as it is.
        }
    }
  }
  return out + "\"";
}

/// Cells leave tabs and line breaks out, so one row stays one line.
std::string TsvCell(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}

/// A web link that was asked and failed names its status or its error.
std::string WebFields(const LinkObject& object) {
  if (!object.web || !object.web->broken) return {};
  if (object.web->http_status != 0) {
    return ", \"http_status\": " + std::to_string(object.web->http_status);
  }
  return ", \"error\": " + JsonString(object.web->error);
}

}  // namespace

std::string FormatTsv(const CollectedResults& results) {
  std::string out;
  for (const LinkObject& object : results.rows()) {
    const ObjectTexts row = DisplayTexts(object);
    out += TsvCell(row.name) + '\t' + TsvCell(row.path) + '\t' + TsvCell(row.size) + '\t' +
           TsvCell(row.status) + '\t' + IconText(row) + '\t' + TsvCell(row.tag) + '\t' +
           std::to_string(object.line) + '\t' + std::to_string(object.column) + '\n';
  }
  return out;
}

std::string FormatJson(const CollectedResults& results, const RunSummary& summary) {
  std::string out = "{\"page\": " + JsonString(summary.page) +
                    ", \"log\": " + JsonString(summary.log_file) +
                    ", \"processed\": " + std::to_string(results.processed()) +
                    ", \"warnings\": " + std::to_string(results.warnings()) +
                    ", \"errors\": " + std::to_string(results.errors()) +
                    ", \"rating\": " + std::to_string(summary.rating) +
                    ", \"unchecked\": " + std::to_string(summary.unchecked) + ", \"objects\": [";
  bool first = true;
  for (const LinkObject& object : results.rows()) {
    if (!first) out += ", ";
    first = false;
    const ObjectTexts row = DisplayTexts(object);
    const std::string icon = IconText(row);
    out += "{\"name\": " + JsonString(row.name) + ", \"path\": " + JsonString(row.path) +
           ", \"size\": " + JsonString(row.size) + ", \"status\": " + JsonString(row.status) +
           ", \"icon\": " + (icon.empty() ? "null" : icon) + ", \"tag\": " + JsonString(row.tag) +
           WebFields(object) + ", \"line\": " + std::to_string(object.line) +
           ", \"column\": " + std::to_string(object.column) + "}";
  }
  return out + "]}\n";
}

std::string FormatTable(const CollectedResults& results, const RunSummary& summary) {
  const std::array<std::string, 4> headings = {"Name", "Path", "Size", "Status"};
  std::array<std::size_t, 4> widths{};
  for (std::size_t c = 0; c < headings.size(); ++c) widths[c] = headings[c].size();
  std::vector<ObjectTexts> rows;
  rows.reserve(results.rows().size());
  for (const LinkObject& object : results.rows()) rows.push_back(DisplayTexts(object));
  for (const ObjectTexts& row : rows) {
    widths[0] = std::max(widths[0], ShowControlCharacters(row.name).size());
    widths[1] = std::max(widths[1], ShowControlCharacters(row.path).size());
    widths[2] = std::max(widths[2], ShowControlCharacters(row.size).size());
    widths[3] = std::max(widths[3], ShowControlCharacters(row.status).size());
  }
  auto line = [&](const std::array<std::string, 4>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::string cell = ShowControlCharacters(cells[c]);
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
  out += "\nPage:              " + ShowControlCharacters(summary.page) + '\n';
  out += "Processed objects: " + std::to_string(results.processed()) + '\n';
  out += "Warnings:          " + std::to_string(results.warnings()) + '\n';
  out += "Errors:            " + std::to_string(results.errors()) + '\n';
  out += "Rating:            " + std::to_string(summary.rating) + "/5\n";
  if (summary.unchecked > 0) {
    out += "Links not checked: " + std::to_string(summary.unchecked) +
           " (more than one on a line; --every-link checks them)\n";
  }
  out += "Log:               " + ShowControlCharacters(summary.log_file) + '\n';
  return out;
}

}  // namespace quorvel::cli
