#include "checker/link_exclusions.h"

#include <algorithm>

namespace quorvel {

namespace {

// A site's links repeat from page to page; the answers for this many bytes
// of links are kept, then started afresh, so a large site costs no more.
constexpr std::size_t kAnswerBytes = 8 << 20;

}  // namespace

Result<LinkExclusions> LinkExclusions::Create(const std::vector<std::string>& patterns) {
  LinkExclusions exclusions;
  for (const std::string& pattern : patterns) {
    Result<LinkPattern> parsed = LinkPattern::Parse(pattern);
    if (!parsed) return parsed.error();
    exclusions.patterns_.push_back(std::move(parsed).value());
  }
  exclusions.sources_ = patterns;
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
  if (answers_->bytes + key.size() > kAnswerBytes) {
    answers_->excluded.clear();
    answers_->bytes = 0;
  }
  if (key.size() <= kAnswerBytes && answers_->excluded.emplace(key, excluded).second) {
    answers_->bytes += key.size();
  }
  return excluded;
}

}  // namespace quorvel
