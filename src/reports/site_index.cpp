#include "reports/site_index.h"

#include <utility>

#include "log/html_fragments.h"
#include "reports/terminal_text.h"
#include "run/page_run.h"

namespace quorvel::reports {

namespace {

/// A relative link in the HTML index to `relative`, a path below the index's
/// folder. It starts with "./" and every ':' is encoded, so a page named
/// "javascript:alert(1).htm" gives a link to that file and never a scheme.
std::string LinkTo(const std::string& relative) {
  std::string out = "./";
  for (const char c : relative) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '%' || c == '"' || c == '#' || c == '?' || c == '<' ||
        c == '>' || c == '\\' || c == ':' || c == '\'' || c == '&') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

SiteIndex::SiteIndex(std::string path, bool html, bool html_log_names)
    : file_(std::move(path)), html_(html), html_log_names_(html_log_names) {
  if (html_) {
    file_.Write(
        "<html>\r\n<head><meta charset=\"utf-8\"><title>Quorvel site report</title></head>\r\n"
        "<body>\r\n<h1>Quorvel site report</h1>\r\n<table border=\"1\">\r\n"
        "<tr><th>Page</th><th>Rating</th><th>Errors</th><th>Warnings</th><th>Log</th></tr>"
        "\r\n");
  } else {
    file_.Write("Quorvel site report\r\n\r\nPage\tRating\tErrors\tWarnings\tLog\r\n");
  }
}

// A page that could not be read has no log and no rating: it says why.
void SiteIndex::AddPage(const run::PageResult& page, const PageText& /*text*/) {
  const std::string& name = page.page.name;
  const RunOutcome& outcome = page.outcome;
  const std::string log = run::LogNameOf(name, html_log_names_);
  const std::string_view between = html_ ? "</td><td>" : "\t";
  std::string& line = line_;
  line.clear();
  if (html_) {
    line += "<tr><td>";
    line += EscapeHtml(name);
    line += "</td><td>";
  } else {
    // Every control character as \xNN: the index cannot drive a terminal
    // that prints it, and a tab in a name cannot make a column.
    AppendShowingControlCharacters(name, line);
    line += '\t';
  }
  if (outcome.page_error) {
    line += '-';
  } else {
    line += std::to_string(outcome.rating);
    line += "/5";
  }
  line += between;
  line += std::to_string(outcome.errors);
  line += between;
  line += std::to_string(outcome.warnings);
  line += between;
  if (html_) {
    if (outcome.page_error) {
      line += "cannot be read: ";
      line += EscapeHtml(outcome.page_error->Message());
    } else {
      line += "<a href=\"";
      line += EscapeHtml(LinkTo(log));
      line += "\">";
      line += EscapeHtml(log);
      line += "</a>";
    }
    line += "</td></tr>\r\n";
  } else {
    AppendShowingControlCharacters(
        outcome.page_error ? "cannot be read: " + outcome.page_error->Message() : log, line);
    line += "\r\n";
  }
  file_.Write(line);
}

Status SiteIndex::Finish(const run::SiteTotals& totals) {
  std::string sums = "Pages: " + std::to_string(totals.pages) +
                     ", errors: " + std::to_string(totals.findings.errors) +
                     ", warnings: " + std::to_string(totals.findings.warnings);
  if (totals.unchecked > 0) {
    sums += ", links not checked: " + std::to_string(totals.unchecked);
  }
  if (totals.cut_short) {
    sums += ". The run was cut short: the pages after these were not checked";
    if (totals.web_links.not_checked > 0) {
      sums += ", nor " + std::to_string(totals.web_links.not_checked) + " of their web links";
    }
  }
  if (html_) {
    file_.Write("</table>\r\n<p>" + sums + "</p>\r\n</body>\r\n</html>\r\n");
  } else {
    file_.Write("\r\n" + sums + "\r\n");
  }
  if (const Status committed = file_.Commit(); !committed) {
    return Error{"index", committed.error().Message()};
  }
  return {};
}

}  // namespace quorvel::reports
