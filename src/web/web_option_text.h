#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/error.h"

namespace quorvel::web {

/// The HTTP statuses that count as a working link.
class AcceptedStatuses final {
 public:
  /// 200 to 299.
  AcceptedStatuses() : ranges_{{200, 299}} {}

  /// Reads "200-299,403": statuses and ranges of them, comma-separated,
  /// each from 100 to 599, blanks allowed around each.
  static Result<AcceptedStatuses> Parse(std::string_view text);

  bool Accepts(int http_status) const;

  /// As Parse reads it, ranges in the order given: "200-299,403".
  std::string Text() const;

 private:
  std::vector<std::pair<int, int>> ranges_;
};

/// Reads an age such as "1d": whole seconds, minutes, hours, days or weeks
/// (s, m, h, d, w; a bare number is seconds).
Result<std::chrono::seconds> ParseAge(std::string_view text);

/// Fails unless `line` is one request header as `Name: value`: a name of
/// token characters, a colon, and a value without line breaks or other
/// control characters, so a header can never start another one.
Status CheckHeaderLine(std::string_view line);

}  // namespace quorvel::web
