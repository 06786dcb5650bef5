#include "foundation/link_pattern.h"

#include <re2/re2.h>

namespace quorvel {

Result<LinkPattern> LinkPattern::Parse(const std::string& pattern) {
  RE2::Options options;
  // Links are bytes taken from pages, not always UTF-8: every byte is a
  // character, so any link can be matched.
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  auto compiled = std::make_shared<const RE2>(pattern, options);
  if (!compiled->ok())
    return Error{"not a valid regular expression: " + pattern, compiled->error()};
  return LinkPattern(std::move(compiled));
}

bool LinkPattern::Matches(std::string_view link) const {
  return RE2::PartialMatch(re2::StringPiece(link.data(), link.size()), *compiled_);
}

}  // namespace quorvel
