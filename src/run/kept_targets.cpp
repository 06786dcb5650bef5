/*
 * Turns each question a check asks about a target into a short answer string that is compared byte
 * for byte, and tells whether the disk still gives that answer. Size, folder and name answers are
 * short text, and anchors become an 8-byte digest of the sorted anchor set or of the read error.
 * AnswerStands asks each question the way the checks do, but when the exact path was found by stat
 * it takes the size, folder and name answers from that instead.
 */
#include "run/kept_targets.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "run/content_digest.h"

namespace quorvel::run {

std::size_t TargetAnswerHash::operator()(const TargetAnswer& target) const {
  // The kind seeds the answer's digest, and that digest seeds the path's, so the same texts under
  // another kind hash differently.
  const std::uint64_t seed = DigestOf(target.answer, static_cast<std::uint64_t>(target.kind));
  return static_cast<std::size_t>(DigestOf(target.path, seed));
}

std::string SizeAnswer(std::optional<std::uint64_t> size) {
  // 42 gives "+42" and nothing gives "-", so a size of zero, "+0", stays distinct from a miss.
  return size ? "+" + std::to_string(*size) : "-";
}

std::string FolderAnswer(bool exists) { return exists ? "+" : "-"; }

std::string NameAnswer(std::string_view path, std::string_view real) {
  return real == path ? "=" : std::string(real);
}

std::string AnchorsAnswer(const Result<AnchorSet>& anchors) {
  std::uint64_t digest = 0;
  if (!anchors) {
    // Errors and anchor sets use different seeds, 1 and 2, so an error never digests like a set.
    digest = DigestOf(anchors.error().Message(), 1);
  } else {
    // The set has no order of its own.
    std::vector<std::string_view> sorted(anchors->begin(), anchors->end());
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string_view anchor : sorted) {
      joined += anchor;
      // The NUL after each anchor keeps {"ab"} apart from {"a", "b"}.
      joined += '\0';
    }
    digest = DigestOf(joined, 2);
  }
  std::string answer(sizeof digest, '\0');
  std::memcpy(answer.data(), &digest, sizeof digest);
  return answer;
}

bool AnswerStands(TargetAnswer::Kind kind, std::string_view path, std::string_view answer,
                  FileLookup& lookup, const std::optional<ExactPath>& exact) {
  // The lookups take the path as written first, as below; only a miss
  // sends them looking for other letter cases.
  const bool named = !path.empty() && path.back() != '/';
  switch (kind) {
    case TargetAnswer::Kind::kSize:
      // A folder found as written counts as size 0, which gives "+0".
      if (exact && named) return answer == SizeAnswer(exact->folder ? 0 : exact->size);
      return answer == SizeAnswer(lookup.Size(std::string(path)));
    case TargetAnswer::Kind::kFolder:
      if (exact && exact->folder) return answer == FolderAnswer(true);
      // When the path as written is not a folder or is not there, FolderExists decides.
      return answer == FolderAnswer(FolderExists(std::string(path)));
    case TargetAnswer::Kind::kName:
      if (exact && named) return answer == "=";
      return answer ==
             NameAnswer(path, lookup.Resolve(std::string(path)).value_or(std::string(path)));
    case TargetAnswer::Kind::kAnchors: {
      // As the site's anchor cache reads a page.
      const Result<std::string> contents = ReadFile(std::string(path));
      return answer == AnchorsAnswer(contents ? Result<AnchorSet>(CollectAnchors(*contents))
                                              : Result<AnchorSet>(contents.error()));
    }
  }
  // Reached only for a value outside the four kinds.
  return false;
}

}  // namespace quorvel::run
