#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"

namespace quorvel {

/// The links a run lists without checking them: those one of the user's
/// regular expressions (ECMAScript syntax) matches anywhere in the link as
/// written on the page.
class LinkExclusions final {
 public:
  /// Fails, naming the pattern, when one is not a regular expression.
  static Result<LinkExclusions> Create(const std::vector<std::string>& patterns);

  bool empty() const { return patterns_.empty(); }
  bool Excludes(std::string_view link) const;
  /// The patterns as given: what a kept result was made with.
  const std::vector<std::string>& sources() const { return sources_; }

 private:
  std::vector<std::regex> patterns_;
  std::vector<std::string> sources_;
};

}  // namespace quorvel
