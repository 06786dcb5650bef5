/*
 * Builds the web link checker's options from the command line, copying plain values and parsing
 * the text ones. The first header, status list or age that fails ends the call with an error named
 * after its option.
 */
#include "cli/web_setup.h"

#include <chrono>
#include <string>
#include <string_view>

#include "web/web_option_text.h"

namespace quorvel::cli {

namespace {

/// "--accept: not a list of HTTP statuses: ...".
Error Named(std::string_view option, const Error& error) {
  return Error{std::string(option) + ": " + error.what, error.why};
}

}  // namespace

Result<web::WebCheckOptions> WebCheckOptionsOf(const CommandOptions& command) {
  web::WebCheckOptions options;
  options.timeout = std::chrono::seconds(command.web_timeout_seconds);
  options.max_requests = command.web_jobs;
  options.max_per_host = command.web_jobs_per_host;
  options.exclude = command.web_excludes;
  options.insecure = command.insecure;
  options.ca_file = command.ca_file;
  // An empty user agent leaves the options' own default in place.
  if (!command.user_agent.empty()) options.user_agent = command.user_agent;
  // Headers are checked one by one, and the first bad one ends the call before any are stored.
  for (const std::string& header : command.headers) {
    if (Status checked = web::CheckHeaderLine(header); !checked) {
      return Named("--header", checked.error());
    }
  }
  options.headers = command.headers;
  Result<web::AcceptedStatuses> accept = web::AcceptedStatuses::Parse(command.accept);
  if (!accept) return Named("--accept", accept.error());
  options.accept = *accept;
  options.max_retries = command.max_retries;
  options.max_redirects = command.max_redirects;
  Result<std::chrono::seconds> age = web::ParseAge(command.cache_age);
  if (!age) return Named("--cache-age", age.error());
  options.cache_age = *age;
  return options;
}

}  // namespace quorvel::cli
