#include "templates/confined_path.h"

namespace quorvel {

bool StaysInsideFolder(std::string_view relative) {
  if (relative.starts_with('/')) return false;
  long depth = 0;
  while (!relative.empty()) {
    const auto slash = relative.find('/');
    const std::string_view segment = relative.substr(0, slash);
    relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
    if (segment == "..") {
      if (--depth < 0) return false;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
  }
  return true;
}

}  // namespace quorvel
