#include "reports/site_index.h"

#include <utility>

#include "log/html_fragments.h"
#include "run/page_run.h"

namespace quorvel::reports {

namespace {

/// Percent-encodes what a relative link in the HTML index may not hold.
std::string LinkTo(const std::string& relative) {
  std::string out;
  for (const char c : relative) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '%' || c == '"' || c == '#' || c == '?' || c == '<' ||
        c == '>' || c == '\\') {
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

void SiteIndex::AddPage(const run::PageResult& page, const PageText& /*text*/) {
  const std::string& name = page.page.name;
  const RunOutcome& outcome = page.outcome;
  const std::string log = run::LogNameOf(name, html_log_names_);
  const std::string counts = std::to_string(outcome.rating);
  if (html_) {
    file_.Write("<tr><td>" + EscapeHtml(name) + "</td><td>" + counts + "/5</td><td>" +
                std::to_string(outcome.errors) + "</td><td>" + std::to_string(outcome.warnings) +
                "</td><td><a href=\"" + EscapeHtml(LinkTo(log)) + "\">" + EscapeHtml(log) +
                "</a></td></tr>\r\n");
  } else {
    file_.Write(name + '\t' + counts + "/5\t" + std::to_string(outcome.errors) + '\t' +
                std::to_string(outcome.warnings) + '\t' + log + "\r\n");
  }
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
