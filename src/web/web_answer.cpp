/*
 * Turns a WebAnswer into the words shown for it. The short error name and the standard reason
 * phrase are plain lookups, the failure text builds on the status and reason, and the log entry
 * and the row status build on those in turn. Every text but the row status and the progress line
 * is empty unless the verdict is kBroken.
 */
#include "web/web_answer.h"

#include <string>

namespace quorvel::web {
namespace {

/// 2000 as "2,000".
std::string WithThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, so inserting one never moves a position still to be visited:
  // 1234567 becomes "1234,567" at 4, then "1,234,567" at 1, and the loop stops at 1. Numbers of
  // three digits or fewer are left alone.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

std::string_view WebErrorName(WebError error) {
  switch (error) {
    case WebError::kNone:
      return "";
    case WebError::kTimeout:
      return "timeout";
    case WebError::kDns:
      return "DNS";
    case WebError::kTls:
      return "TLS";
    case WebError::kRefused:
      return "connection refused";
    case WebError::kConnection:
      return "no connection";
    case WebError::kTooManyRedirects:
      return "too many redirects";
    case WebError::kBadRedirect:
      return "bad redirect";
    case WebError::kBadAddress:
      return "bad address";
    case WebError::kOther:
      return "error";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer.
  return "error";
}

std::string_view StandardReasonPhrase(int http_status) {
  struct Phrase {
    int status;
    std::string_view text;
  };
  static constexpr Phrase kPhrases[] = {
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Content Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Content"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  // A linear scan over a short table; a status not listed, such as 299 or 0, falls through to the
  // empty phrase.
  for (const Phrase& phrase : kPhrases) {
    if (phrase.status == http_status) return phrase.text;
  }
  return "";
}

std::string WebFailureText(const WebAnswer& answer) {
  if (answer.verdict != WebVerdict::kBroken) return "";
  // Without a status the reason alone describes the failure, for example "connection refused".
  if (answer.http_status == 0) return answer.reason;
  std::string text = std::to_string(answer.http_status);
  // 404 with reason "Not Found" gives "404 Not Found"; with an empty reason it gives just "404".
  if (!answer.reason.empty()) text += " " + answer.reason;
  return text;
}

std::string WebLogText(const WebAnswer& answer) {
  if (answer.verdict != WebVerdict::kBroken) return "";
  return "Web link not reachable: " + WebFailureText(answer) + ".";
}

std::string WebStatusText(const WebAnswer& answer) {
  const std::string redirect =
      answer.redirected_to.empty() ? "" : "redirected to " + answer.redirected_to;
  if (answer.verdict != WebVerdict::kBroken) {
    return redirect.empty() ? "Web link" : "Web link (" + redirect + ")";
  }
  std::string detail;
  // Only the number is shown here, unlike WebFailureText, which adds the reason phrase.
  if (answer.http_status != 0) {
    detail = std::to_string(answer.http_status);
  } else if (answer.error == WebError::kTls && !answer.reason.empty()) {
    // "TLS" alone does not say whether to fix the certificate or the trust.
    detail = answer.reason;
  } else {
    detail = WebErrorName(answer.error);
  }
  // A timeout after following a redirect to /b reads "Broken web link (timeout, redirected to
  // /b)".
  if (!redirect.empty()) detail += ", " + redirect;
  return "Broken web link (" + detail + ")";
}

std::string AskingProgressText(std::size_t answered, std::size_t total) {
  return "Asking web links: " + WithThousands(answered) + " of " + WithThousands(total);
}

}  // namespace quorvel::web
