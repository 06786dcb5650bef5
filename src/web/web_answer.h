#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::web {

/// Why a web link was not reachable, when no HTTP status says it.
enum class WebError {
  kNone,              ///< the server answered: see http_status
  kTimeout,           ///< no complete answer within the timeout
  kDns,               ///< the host name does not resolve
  kTls,               ///< the secure connection failed (certificate, handshake)
  kRefused,           ///< the host refused the connection
  kConnection,        ///< no connection for another reason (unreachable, reset)
  kTooManyRedirects,  ///< more than the allowed redirects, a loop among them
  kBadRedirect,       ///< redirected to an address that is not http or https
  kBadAddress,        ///< the address cannot be asked as written
  kOther,             ///< anything else the transfer reported
};

/// What became of one web link.
enum class WebVerdict {
  kOk,        ///< answered with an accepted status (2xx unless told), after redirects
  kBroken,    ///< any other HTTP status, or an error before one came
  kNotAsked,  ///< excluded, or not an http/https address: nothing was sent
};

/// The answer for one web link.
struct WebAnswer {
  /// The link exactly as it was given to the checker.
  std::string url;
  WebVerdict verdict = WebVerdict::kNotAsked;
  /// The final HTTP status (after redirects) when the server answered, else 0.
  int http_status = 0;
  /// kNone whenever http_status is set.
  WebError error = WebError::kNone;
  /// The reason phrase of the final answer ("Not Found"; the usual phrase
  /// when the server sent none), what went wrong ("connection refused"), or
  /// why the link was not asked ("excluded", "not an http or https address").
  std::string reason;
  /// Where the redirects that were followed led; empty when none were.
  std::string redirected_to;
  /// Not asked because an exclude pattern matched it.
  bool excluded = false;
  /// Taken from the answers kept by an earlier run: nothing was sent.
  bool from_cache = false;
};

/// A short name for the error, fit for a status column or a JSON field:
/// "timeout", "DNS", "TLS", "connection refused", "no connection",
/// "too many redirects", "bad redirect", "bad address", "error"; empty for
/// kNone.
std::string_view WebErrorName(WebError error);

/// The usual reason phrase of an HTTP status ("Not Found" for 404); empty for
/// a status without one.
std::string_view StandardReasonPhrase(int http_status);

/// Why the link is broken: "404 Not Found", "timed out after 20 s"; empty
/// unless the verdict is kBroken.
std::string WebFailureText(const WebAnswer& answer);

/// The log's error entry: "Web link not reachable: 404 Not Found."; empty
/// unless the verdict is kBroken.
std::string WebLogText(const WebAnswer& answer);

/// The row's status: "Broken web link (404)", "Broken web link (timeout)",
/// "Broken web link (TLS: self-signed certificate)"; "Web link" when the link
/// answered or was not asked. A followed redirect is named: "Web link
/// (redirected to https://...)", "Broken web link (404, redirected to ...)".
std::string WebStatusText(const WebAnswer& answer);

/// Progress while links are asked: "Asking web links: 120 of 2,000".
std::string AskingProgressText(std::size_t answered, std::size_t total);

}  // namespace quorvel::web
