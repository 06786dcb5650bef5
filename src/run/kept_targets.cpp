#include "run/kept_targets.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "run/content_digest.h"

namespace quorvel::run {

std::size_t TargetAnswerHash::operator()(const TargetAnswer& target) const {
  const std::uint64_t seed = DigestOf(target.answer, static_cast<std::uint64_t>(target.kind));
  return static_cast<std::size_t>(DigestOf(target.path, seed));
}

std::string SizeAnswer(std::optional<std::uint64_t> size) {
  return size ? "+" + std::to_string(*size) : "-";
}

std::string FolderAnswer(bool exists) { return exists ? "+" : "-"; }

std::string AnchorsAnswer(const Result<AnchorSet>& anchors) {
  std::uint64_t digest = 0;
  if (!anchors) {
    digest = DigestOf(anchors.error().Message(), 1);
  } else {
    // The set has no order of its own.
    std::vector<std::string_view> sorted(anchors->begin(), anchors->end());
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string_view anchor : sorted) {
      joined += anchor;
      joined += '\0';
    }
    digest = DigestOf(joined, 2);
  }
  std::string answer(sizeof digest, '\0');
  std::memcpy(answer.data(), &digest, sizeof digest);
  return answer;
}

std::string AnswerNow(const TargetAnswer& target, FileLookup& lookup,
                      const std::optional<ExactPath>& exact) {
  // The lookups take the path as written first, as below; only a miss
  // sends them looking for other letter cases.
  const bool named = !target.path.empty() && target.path.back() != '/';
  switch (target.kind) {
    case TargetAnswer::Kind::kSize:
      if (exact && named) return SizeAnswer(exact->folder ? 0 : exact->size);
      return SizeAnswer(lookup.Size(target.path));
    case TargetAnswer::Kind::kFolder:
      if (exact && exact->folder) return FolderAnswer(true);
      return FolderAnswer(FolderExists(target.path));
    case TargetAnswer::Kind::kName:
      if (exact && named) return target.path;
      return lookup.Resolve(target.path).value_or(target.path);
    case TargetAnswer::Kind::kAnchors: {
      // As the site's anchor cache reads a page.
      const Result<std::string> contents = ReadFile(target.path);
      return AnchorsAnswer(contents ? Result<AnchorSet>(CollectAnchors(*contents))
                                    : Result<AnchorSet>(contents.error()));
    }
  }
  return {};
}

}  // namespace quorvel::run
