/*
 * Builds a log's text one entry at a time. Each Append method checks form_ and writes either plain
 * text or HTML, then ends the entry with CRLF. Line entries get a padded number. Findings and
 * notes that arrive already in the body's form are copied in without escaping.
 */
#include "log/log_body.h"

#include "log/html_fragments.h"

namespace quorvel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string LineNumberPrefix(std::int64_t n) {
  std::string digits = std::to_string(n);
  // Only a single digit is padded: 7 gives "07" and 0 gives "00", while 10 and longer numbers stay
  // as they are.
  if (digits.size() == 1) digits.insert(0, 1, '0');
  return digits + ": ";
}

std::string HtmlLineEntry(std::int64_t n, std::string_view line) {
  // An empty line has no HTML entry, so AppendLine writes only CRLF for it.
  if (line.empty()) return {};
  // '&' and quotes are copied as they are, so the page's entities show rendered.
  std::string escaped;
  escaped.reserve(line.size());
  for (char c : line) {
    if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped += c;
    }
  }
  return HardSpaces(2) + StrongTag(true) + LineNumberPrefix(n) + FontOpenTag("#0000FF") + escaped +
         FontCloseTag() + StrongTag(false) + BreakTags(1);
}

void LogBody::AppendLine(std::int64_t n, std::string_view line) {
  if (form_ == LogForm::kHtml) {
    text_ += HtmlLineEntry(n, line);
  } else {
    text_ += LineNumberPrefix(n);
    text_ += line;
  }
  // The line end follows the entry in either form, so each line stays on a line of its own in the
  // log's text.
  text_ += kLineEnd;
}

void LogBody::AppendFinding(Severity severity, std::int64_t count, std::int64_t n,
                            std::string_view message) {
  const char* word = severity == Severity::kError ? "Error" : "Warning";
  if (form_ == LogForm::kHtml) {
    const char* colour = severity == Severity::kError ? "#FF0000" : "#008000";
    text_ += "\r\n" + BreakTags(2) + HardSpaces(2) + StyleOpenTag(2) + FontOpenTag(colour) + word +
             FontCloseTag() + StyleCloseTag(2) + StrongTag(true) + " " + std::to_string(count) +
             StrongTag(false) + " at line " + StrongTag(true) + std::to_string(n) +
             StrongTag(false);
    // The message is copied unescaped, so any markup in it stays in effect.
    text_ += message;
    text_ += BreakTags(2);
    text_ += kLineEnd;
    return;
  }
  // In plain form a finding has a blank line before it and another after it.
  text_ += "\r\n";
  text_ += word;
  text_ += " " + std::to_string(count) + " at line " + std::to_string(n);
  text_ += message;
  text_ += "\r\n\r\n";
}

void LogBody::AppendRepairOutcome(std::string_view outcome) {
  if (form_ == LogForm::kHtml) {
    // An HTML outcome is indented by two hard spaces, then followed by a blank line of <BR> tags.
    text_ += HardSpaces(2);
    text_ += outcome;
    text_ += BreakTags(2);
    text_ += kLineEnd;
  } else {
    text_ += outcome;
    text_ += "\r\n\r\n";
  }
}

void LogBody::AppendLayoutFinding(std::string_view finding) {
  if (form_ == LogForm::kHtml) {
    // A layout finding is drawn bold in its own colour, set apart by <BR> tags before and after.
    text_ += BreakTags(1) + HardSpaces(1) + FontOpenTag("#818000") + StrongTag(true);
    text_ += finding;
    text_ += StrongTag(false) + FontCloseTag() + BreakTags(2);
    text_ += kLineEnd;
  } else {
    text_ += kLineEnd;
    text_ += finding;
    text_ += "\r\n\r\n";
  }
}

}  // namespace quorvel
