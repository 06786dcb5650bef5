#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/error.h"

namespace re2 {
class RE2;
}

namespace quorvel {

/// A regular expression links are matched against, in RE2's syntax. RE2
/// takes time in proportion to the link whatever the pattern, so a pattern
/// given by the user cannot hold a run up on a long link, as a
/// backtracking engine would.
class LinkPattern final {
 public:
  /// The pattern, or why it is not one (a usage error, told before a run).
  static Result<LinkPattern> Parse(const std::string& pattern);

  /// True when the pattern matches anywhere in `link`.
  bool Matches(std::string_view link) const;

 private:
  explicit LinkPattern(std::shared_ptr<const re2::RE2> compiled) : compiled_(std::move(compiled)) {}

  std::shared_ptr<const re2::RE2> compiled_;
};

}  // namespace quorvel
