/*
 * Turns the rows a run collected into its reports: tab-separated lines, a JSON document and an
 * aligned text table. Every format first maps a row through DisplayTexts and works from those
 * texts. JSON is made in two ways that must give the same text: ObjectJson and PageJson build a
 * library document that SpacedJson writes, while AppendObjectJsonText and PageJsonText write it by
 * hand, appending rows after a head cut from a document with an empty objects array.
 * CollectedResults stores rows by index so a row added early can be replaced later.
 */
#include "cli/collected_results.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "cli/report_text.h"
#include "cli/terminal_text.h"
#include "optimizer/object_display.h"

namespace quorvel::cli {

// Returns the new row's index, which UpdateRow takes later to replace that row: the first row
// added gets 0.
std::size_t CollectedResults::AddRow(const LinkObject& object) {
  rows_.push_back(object);
  return rows_.size() - 1;
}

void CollectedResults::UpdateRow(std::size_t index, const LinkObject& object) {
  // An index past the end is ignored, so an update never adds a row.
  if (index < rows_.size()) rows_[index] = object;
}

void CollectedResults::SetTotals(std::int64_t warnings, std::int64_t errors) {
  warnings_ = warnings;
  errors_ = errors;
}

namespace {

std::string IconText(const ObjectTexts& row) {
  // The icon is written as its integer value, and a row with no icon gets an empty cell.
  return row.icon ? std::to_string(static_cast<int>(*row.icon)) : std::string();
}

/// Cells leave tabs and line breaks out, so one row stays one line.
std::string TsvCell(std::string_view text) {
  std::string out(text);
  // Each tab, carriage return or line feed becomes a space, so "a\tb" turns into "a b" and every
  // line keeps its eight cells.
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}

/// A web link that was asked and failed names its status or its error.
std::string WebFields(const LinkObject& object) {
  // Web fields appear only for a web link marked broken; other rows get nothing appended after the
  // tag.
  if (!object.web || !object.web->broken) return {};
  // A nonzero status is written in place of the error text, so the error appears only when the
  // status is 0. ObjectJson makes the same choice, which keeps the two JSON paths equal.
  if (object.web->http_status != 0) {
    return ", \"http_status\": " + std::to_string(object.web->http_status);
  }
  // The leading ", " lets the caller append the text straight after the tag field.
  return ", \"error\": " + JsonQuoted(object.web->error);
}

}  // namespace

std::string TsvRow(const LinkObject& object) {
  const ObjectTexts row = DisplayTexts(object);
  // Cells go name, path, size, status, icon, tag, line, column. The icon and the two positions are
  // plain numbers, so they skip TsvCell.
  return TsvCell(row.name) + '\t' + TsvCell(row.path) + '\t' + TsvCell(row.size) + '\t' +
         TsvCell(row.status) + '\t' + IconText(row) + '\t' + TsvCell(row.tag) + '\t' +
         std::to_string(object.line) + '\t' + std::to_string(object.column);
}

std::string FormatTsv(const CollectedResults& results) {
  std::string out;
  // Each row ends with a line feed, so no rows gives an empty string.
  for (const LinkObject& object : results.rows()) out += ValidUtf8(TsvRow(object)) + '\n';
  return out;
}

// ordered_json keeps insertion order, so the keys here must stay in the order AppendObjectJsonText
// writes them.
nlohmann::ordered_json ObjectJson(const LinkObject& object) {
  const ObjectTexts row = DisplayTexts(object);
  nlohmann::ordered_json item;
  item["name"] = ValidUtf8(row.name);
  item["path"] = ValidUtf8(row.path);
  // Size and tag go in without ValidUtf8, unlike name, path and status.
  item["size"] = row.size;
  item["status"] = ValidUtf8(row.status);
  // A row with no icon gets JSON null, not a missing key.
  item["icon"] = row.icon ? nlohmann::ordered_json(static_cast<int>(*row.icon)) : nullptr;
  item["tag"] = row.tag;
  if (object.web && object.web->broken) {
    if (object.web->http_status != 0) {
      item["http_status"] = object.web->http_status;
    } else {
      item["error"] = object.web->error;
    }
  }
  item["line"] = object.line;
  item["column"] = object.column;
  return item;
}

std::string ObjectJsonText(const LinkObject& object) {
  std::string out;
  AppendObjectJsonText(object, out);
  return out;
}

void AppendObjectJsonText(const LinkObject& object, std::string& out) {
  // Twenty-four chars hold any int64: the longest, "-9223372036854775808", is twenty.
  const auto append_number = [&out](std::int64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
  };
  const ObjectTexts row = DisplayTexts(object);
  out += "{\"name\": ";
  AppendJsonQuoted(row.name, out, true);
  out += ", \"path\": ";
  AppendJsonQuoted(row.path, out, true);
  out += ", \"size\": ";
  AppendJsonQuoted(row.size, out);
  out += ", \"status\": ";
  AppendJsonQuoted(row.status, out, true);
  out += ", \"icon\": ";
  if (row.icon) {
    // The icon's enum value is written as a bare number, like the int in ObjectJson.
    append_number(static_cast<int>(*row.icon));
  } else {
    out += "null";
  }
  out += ", \"tag\": ";
  AppendJsonQuoted(row.tag, out);
  // The web fields sit between tag and line, the same place ObjectJson puts them.
  out += WebFields(object);
  out += ", \"line\": ";
  append_number(object.line);
  out += ", \"column\": ";
  append_number(object.column);
  out += '}';
}

namespace {

/// A page's document around its rows.
nlohmann::ordered_json PageDocument(const PageCounts& counts, const RunSummary& summary,
                                    nlohmann::ordered_json objects) {
  nlohmann::ordered_json page;
  // Objects is the last key, so its array and the closing brace end the written text. PageJsonHead
  // relies on this.
  page["page"] = ValidUtf8(summary.page);
  page["log"] = ValidUtf8(summary.log_file);
  page["processed"] = counts.processed;
  page["warnings"] = counts.warnings;
  page["errors"] = counts.errors;
  page["rating"] = summary.rating;
  page["unchecked"] = summary.unchecked;
  page["objects"] = std::move(objects);
  return page;
}

}  // namespace

nlohmann::ordered_json PageJson(const CollectedResults& results, const RunSummary& summary) {
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (const LinkObject& object : results.rows()) objects.push_back(ObjectJson(object));
  return PageDocument({results.processed(), results.warnings(), results.errors()}, summary,
                      std::move(objects));
}

std::string PageJsonHead(const PageCounts& counts, const RunSummary& summary) {
  // With no rows the text ends in "[]}", and cutting two chars leaves it ending at "[".
  std::string head = SpacedJson(PageDocument(counts, summary, nlohmann::ordered_json::array()));
  head.resize(head.size() - 2);  // the empty "[]}" loses "]}"
  return head;
}

// Output matches SpacedJson(PageJson(...)) without the final line feed. It writes the head, then
// each row, then closes the array and the object.
std::string PageJsonText(const CollectedResults& results, const RunSummary& summary) {
  // The rows go in without building a document of them.
  std::string text =
      PageJsonHead({results.processed(), results.warnings(), results.errors()}, summary);
  bool first = true;
  for (const LinkObject& object : results.rows()) {
    // The separator goes before every row but the first. With zero rows the text closes as "[]}",
    // just as the library writes it.
    if (!first) text += ", ";
    AppendObjectJsonText(object, text);
    first = false;
  }
  text += "]}";
  return text;
}

std::string FormatJson(const CollectedResults& results, const RunSummary& summary) {
  // Only this form ends with a line feed.
  return SpacedJson(PageJson(results, summary)) + '\n';
}

std::string FormatTable(const CollectedResults& results, const RunSummary& summary) {
  const std::array<std::string, 4> headings = {"Name", "Path", "Size", "Status"};
  std::array<std::size_t, 4> widths{};
  // Each column starts as wide as its heading and grows to its widest cell below.
  for (std::size_t c = 0; c < headings.size(); ++c) widths[c] = headings[c].size();
  std::vector<ObjectTexts> rows;
  rows.reserve(results.rows().size());
  // The display texts are made once and used both for measuring and for printing.
  for (const LinkObject& object : results.rows()) rows.push_back(DisplayTexts(object));
  for (const ObjectTexts& row : rows) {
    // Widths are measured after ShowControlCharacters, because showing a control character can
    // lengthen the cell.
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
  // The rule under each heading is a run of dashes as wide as its column.
  out += line({std::string(widths[0], '-'), std::string(widths[1], '-'),
               std::string(widths[2], '-'), std::string(widths[3], '-')});
  for (const ObjectTexts& row : rows) out += line({row.name, row.path, row.size, row.status});
  out += "\nPage:              " + ShowControlCharacters(summary.page) + '\n';
  out += "Processed objects: " + std::to_string(results.processed()) + '\n';
  out += "Warnings:          " + std::to_string(results.warnings()) + '\n';
  out += "Errors:            " + std::to_string(results.errors()) + '\n';
  out += "Rating:            " + std::to_string(summary.rating) + "/5\n";
  // The unchecked line appears only when some link was passed over.
  if (summary.unchecked > 0) {
    out += "Links not checked: " + std::to_string(summary.unchecked) +
           " (more than one on a line; --every-link checks them)\n";
  }
  out += "Log:               " + ShowControlCharacters(summary.log_file) + '\n';
  // ValidUtf8 runs once over the whole table, totals included.
  return ValidUtf8(out);
}

}  // namespace quorvel::cli
