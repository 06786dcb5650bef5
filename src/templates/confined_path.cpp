/*
 * Decides, by path text alone and without reading the disk, whether a path lies strictly inside a
 * folder: IsInsideFolder normalizes both and lets StaysInsideFolder count the depth of the
 * relative path.
 */
#include "templates/confined_path.h"

#include <filesystem>

namespace quorvel {

bool StaysInsideFolder(std::string_view relative) {
  if (relative.starts_with('/')) return false;
  long depth = 0;
  while (!relative.empty()) {
    const auto slash = relative.find('/');
    const std::string_view segment = relative.substr(0, slash);
    relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
    if (segment == "..") {
      // For example, a/../../x goes to depth 1, 0, then -1, which is outside.
      if (--depth < 0) return false;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
  }
  return true;
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
  const std::filesystem::path base(folder.empty() ? "." : folder);
  const std::string relative =
      std::filesystem::path(path).lexically_normal().lexically_relative(base.lexically_normal());
  return !relative.empty() && relative != "." && StaysInsideFolder(relative) &&
         !path.ends_with('/');
}

}  // namespace quorvel
