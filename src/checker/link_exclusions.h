#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/error.h"
#include "foundation/link_pattern.h"

namespace quorvel {

/// The links a run lists without checking them: those one of the user's
/// patterns (LinkPattern, in RE2's syntax) matches anywhere in the link as
/// written on the page. Each distinct link is matched once however often
/// the site holds it (while the answers kept stay within a few megabytes),
/// and any page's thread may ask.
class LinkExclusions final {
 public:
  /// Fails, naming the pattern, when one is not a valid pattern.
  static Result<LinkExclusions> Create(const std::vector<std::string>& patterns);

  bool empty() const { return patterns_.empty(); }
  bool Excludes(std::string_view link) const;
  /// The patterns as given: what a kept result was made with.
  const std::vector<std::string>& sources() const { return sources_; }

 private:
  /// The answers so far, by link, and the bytes of the links they hold.
  struct Answers {
    std::mutex mutex;
    std::unordered_map<std::string, bool> excluded;
    std::size_t bytes = 0;
  };

  std::vector<LinkPattern> patterns_;
  std::vector<std::string> sources_;
  std::unique_ptr<Answers> answers_ = std::make_unique<Answers>();
};

}  // namespace quorvel
