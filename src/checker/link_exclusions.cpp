#include "checker/link_exclusions.h"

#include <algorithm>

namespace quorvel {

Result<LinkExclusions> LinkExclusions::Create(const std::vector<std::string>& patterns) {
  LinkExclusions exclusions;
  for (const std::string& pattern : patterns) {
    Result<LinkPattern> parsed = LinkPattern::Parse(pattern);
    if (!parsed) return parsed.error();
    exclusions.patterns_.push_back(std::move(parsed).value());
  }
  return exclusions;
}

bool LinkExclusions::Excludes(std::string_view link) const {
  if (patterns_.empty()) return false;
  const std::string key(link);
  {
    const std::lock_guard lock(answers_->mutex);
    if (const auto known = answers_->excluded.find(key); known != answers_->excluded.end()) {
      return known->second;
    }
  }
  // Matched outside the lock: a long link holds up no other page's thread.
  const bool excluded =
      std::any_of(patterns_.begin(), patterns_.end(),
                  [link](const LinkPattern& pattern) { return pattern.Matches(link); });
  const std::lock_guard lock(answers_->mutex);
  answers_->excluded.emplace(key, excluded);
  return excluded;
}

}  // namespace quorvel
