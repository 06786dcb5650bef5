#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/page_anchors.h"
#include "foundation/error.h"
#include "foundation/file_system.h"

namespace quorvel::run {

/// One question a check asked the disk about a target, with the answer it
/// had: a page whose every answer is still the same would be checked the
/// same way.
struct TargetAnswer {
  enum class Kind : std::uint8_t {
    kSize = 1,     ///< a file's size, or that nothing matched (FileLookup::Size)
    kFolder = 2,   ///< whether a folder exists
    kName = 3,     ///< the name a path has on disk (letter case)
    kAnchors = 4,  ///< the anchors of a page, or why they could not be read
  };
  Kind kind = Kind::kSize;
  std::string path;
  /// The answer, compared byte for byte: see the *Answer functions.
  std::string answer;

  bool operator==(const TargetAnswer&) const = default;
};

struct TargetAnswerHash {
  std::size_t operator()(const TargetAnswer& target) const;
};

std::string SizeAnswer(std::optional<std::uint64_t> size);
std::string FolderAnswer(bool exists);
/// The name `path` has on disk; "=" for the path itself, as most are.
std::string NameAnswer(std::string_view path, std::string_view real);
/// A digest of the anchors: any anchor added, removed or renamed changes it.
std::string AnchorsAnswer(const Result<AnchorSet>& anchors);

/// What stat() says of a path as written.
struct ExactPath {
  bool folder = false;
  std::uint64_t size = 0;
};

/// Whether the disk gives `answer` again to the question (`kind`, `path`),
/// asked the way the checks ask it (`lookup` for sizes and names, the
/// page's whole text for anchors). `exact` is what is known of the path as
/// written, none when nothing is there: a path that exists as written
/// answers every question but the anchors from it, with no look of its own.
bool AnswerStands(TargetAnswer::Kind kind, std::string_view path, std::string_view answer,
                  FileLookup& lookup, const std::optional<ExactPath>& exact);

}  // namespace quorvel::run
