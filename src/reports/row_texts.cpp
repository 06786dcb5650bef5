/*
 * Turns a checked link object and its findings into the report's row forms: a TSV line, and JSON
 * either built as a library object or appended straight as text. Each Append*Text function must
 * write the same bytes that SpacedJson prints for its Json twin, with the same keys in the same
 * order, so a change to one needs the same change in the other. PageJsonHead prints a page's
 * summary up to its open objects array, and the rows are appended after it. Text taken from pages
 * goes through ValidUtf8, or AppendJsonQuoted with any_bytes, so bytes that are not UTF-8 are read
 * as Latin-1.
 */
#include "reports/row_texts.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "checker/object_display.h"
#include "reports/finding_words.h"
#include "reports/report_text.h"

namespace quorvel::reports {

namespace {

/// Cells leave tabs and line breaks out, so one row stays one line.
std::string TsvCell(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}

void AppendNumber(std::int64_t value, std::string& out) {
  std::array<char, 24> digits{};
  // 24 chars hold any int64, whose longest form is 20 characters with the minus sign, so to_chars
  // cannot run out of room here.
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

/// A number, or null for 0: lines and columns start at 1.
void AppendPosition(std::int64_t value, std::string& out) {
  if (value > 0) {
    AppendNumber(value, out);
  } else {
    out += "null";
  }
}

// Same rule as AppendPosition, so the Json form and the hand-written text agree.
nlohmann::ordered_json Position(std::int64_t value) {
  return value > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

/// The server's answer to a web link that was asked: its HTTP status, or why
/// there was none.
std::optional<int> HttpStatusOf(const LinkObject& object) {
  // A status of 0 means no answer came; WebErrorOf covers exactly that case, so at most one of
  // http_status and web_error is set for a row.
  if (!object.web || !object.web->asked || object.web->http_status == 0) return std::nullopt;
  return object.web->http_status;
}

std::optional<std::string> WebErrorOf(const LinkObject& object) {
  if (!object.web || !object.web->broken || object.web->http_status != 0) return std::nullopt;
  return object.web->error;
}

std::optional<std::string> RedirectedToOf(const LinkObject& object) {
  if (!object.web || object.web->redirected_to.empty()) return std::nullopt;
  return object.web->redirected_to;
}

}  // namespace

std::string TsvRow(const LinkObject& object) {
  const ObjectTexts row = DisplayTexts(object);
  std::string out = TsvCell(row.name) + '\t' + TsvCell(row.path) + '\t';
  // An unknown size leaves the cell empty but keeps its tab, so the column count stays seven.
  if (object.size) AppendNumber(static_cast<std::int64_t>(*object.size), out);
  out += '\t' + TsvCell(row.status) + '\t' + std::string(ObjectKindWord(object.kind)) + '\t';
  // TSV prints line and column as they are, 0 included; only the JSON forms turn 0 into null.
  AppendNumber(object.line, out);
  out += '\t';
  AppendNumber(object.column, out);
  return out;
}

nlohmann::ordered_json FindingJson(const Finding& finding) {
  nlohmann::ordered_json item;
  item["kind"] = FindingWord(finding.kind);
  item["severity"] = SeverityWord(finding.severity);
  item["line"] = Position(finding.line);
  item["column"] = Position(finding.column);
  // Link and message can carry raw page bytes, so both are made valid UTF-8 before they become
  // JSON strings.
  item["link"] = ValidUtf8(finding.link);
  item["message"] = ValidUtf8(finding.message);
  return item;
}

void AppendFindingJsonText(const Finding& finding, std::string& out) {
  out += "{\"kind\": \"";
  out += FindingWord(finding.kind);
  out += "\", \"severity\": \"";
  out += SeverityWord(finding.severity);
  out += "\", \"line\": ";
  AppendPosition(finding.line, out);
  out += ", \"column\": ";
  AppendPosition(finding.column, out);
  out += ", \"link\": ";
  // Passing true runs the text through ValidUtf8 first, matching FindingJson.
  AppendJsonQuoted(finding.link, out, true);
  out += ", \"message\": ";
  AppendJsonQuoted(finding.message, out, true);
  out += '}';
}

nlohmann::ordered_json ObjectJson(const LinkObject& object, std::span<const Finding> findings) {
  const ObjectTexts row = DisplayTexts(object);
  nlohmann::ordered_json item;
  item["name"] = ValidUtf8(row.name);
  item["path"] = ValidUtf8(row.path);
  item["size"] = object.size ? nlohmann::ordered_json(*object.size) : nullptr;
  item["kind"] = ObjectKindWord(object.kind);
  item["status"] = ValidUtf8(row.status);
  item["line"] = Position(object.line);
  item["column"] = Position(object.column);
  const std::optional<int> http_status = HttpStatusOf(object);
  item["http_status"] = http_status ? nlohmann::ordered_json(*http_status) : nullptr;
  const std::optional<std::string> web_error = WebErrorOf(object);
  item["web_error"] = web_error ? nlohmann::ordered_json(*web_error) : nullptr;
  const std::optional<std::string> redirected_to = RedirectedToOf(object);
  item["redirected_to"] =
      redirected_to ? nlohmann::ordered_json(ValidUtf8(*redirected_to)) : nullptr;
  item["findings"] = nlohmann::ordered_json::array();
  for (const Finding& finding : findings) item["findings"].push_back(FindingJson(finding));
  return item;
}

void AppendObjectJsonText(const LinkObject& object, std::span<const Finding> findings,
                          std::string& out) {
  const ObjectTexts row = DisplayTexts(object);
  out += "{\"name\": ";
  AppendJsonQuoted(row.name, out, true);
  out += ", \"path\": ";
  AppendJsonQuoted(row.path, out, true);
  out += ", \"size\": ";
  if (object.size) {
    AppendNumber(static_cast<std::int64_t>(*object.size), out);
  } else {
    out += "null";
  }
  out += ", \"kind\": \"";
  out += ObjectKindWord(object.kind);
  out += "\", \"status\": ";
  AppendJsonQuoted(row.status, out, true);
  out += ", \"line\": ";
  AppendPosition(object.line, out);
  out += ", \"column\": ";
  AppendPosition(object.column, out);
  out += ", \"http_status\": ";
  if (const std::optional<int> status = HttpStatusOf(object)) {
    AppendNumber(*status, out);
  } else {
    out += "null";
  }
  out += ", \"web_error\": ";
  if (const std::optional<std::string> error = WebErrorOf(object)) {
    // The error goes in without any_bytes, just as ObjectJson stores it without ValidUtf8, so both
    // forms print it alike.
    AppendJsonQuoted(*error, out);
  } else {
    out += "null";
  }
  out += ", \"redirected_to\": ";
  if (const std::optional<std::string> redirected_to = RedirectedToOf(object)) {
    AppendJsonQuoted(*redirected_to, out, true);
  } else {
    out += "null";
  }
  out += ", \"findings\": [";
  // The separator ", " goes before every finding but the first, matching SpacedJson's array form.
  bool first = true;
  for (const Finding& finding : findings) {
    if (!first) out += ", ";
    first = false;
    AppendFindingJsonText(finding, out);
  }
  out += "]}";
}

std::string PageJsonHead(const RunSummary& summary) {
  nlohmann::ordered_json page;
  page["page"] = ValidUtf8(summary.page);
  // An empty log path prints as null, not as an empty string.
  page["log"] = summary.log_file.empty() ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json(ValidUtf8(summary.log_file));
  page["processed"] = summary.processed;
  AddWebLinkCounts(summary.web_links, page);
  page["warnings"] = summary.findings.warnings;
  page["errors"] = summary.findings.errors;
  page["missing_objects"] = summary.findings.Of(FindingKind::kMissingObject);
  // A rating of 0 or less means none was given and prints as null.
  page["rating"] = summary.rating > 0 ? nlohmann::ordered_json(summary.rating) : nullptr;
  page["unchecked"] = summary.unchecked;
  // objects must stay the last member added, because the cut below relies on the document ending
  // with it.
  page["objects"] = nlohmann::ordered_json::array();
  std::string head = SpacedJson(page);
  // SpacedJson ends the document with "[]}" for the empty objects array; dropping two characters
  // leaves the head ending in "[", so rows and the page's own findings can follow, and the writer
  // closes with "]}".
  head.resize(head.size() - 2);  // the empty "[]}" loses "]}"
  return head;
}

// web_links_fine is computed by the tally, not stored, so it always agrees with the counts it is
// derived from.
void AddWebLinkCounts(const WebLinkTally& web_links, nlohmann::ordered_json& object) {
  object["web_links_asked"] = web_links.asked;
  object["web_links_fine"] = web_links.fine();
  object["web_links_broken"] = web_links.broken;
  object["web_links_excluded"] = web_links.excluded;
  object["web_links_from_cache"] = web_links.from_cache;
}

}  // namespace quorvel::reports
