#include "checker/link_exclusions.h"

namespace quorvel {

Result<LinkExclusions> LinkExclusions::Create(const std::vector<std::string>& patterns) {
  LinkExclusions exclusions;
  for (const std::string& pattern : patterns) {
    try {
      exclusions.patterns_.emplace_back(pattern, std::regex::ECMAScript | std::regex::optimize);
    } catch (const std::regex_error& e) {
      return Error{"not a valid regular expression: " + pattern, e.what()};
    }
  }
  exclusions.sources_ = patterns;
  return exclusions;
}

bool LinkExclusions::Excludes(std::string_view link) const {
  for (const std::regex& pattern : patterns_) {
    if (std::regex_search(link.begin(), link.end(), pattern)) return true;
  }
  return false;
}

}  // namespace quorvel
