#include "run/folder_names.h"

#include <string_view>

#include "foundation/folder_listing.h"

namespace quorvel::run {

bool FolderNames::Contains(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string_view folder = std::string_view(path).substr(0, slash);
  const std::string name = path.substr(slash + 1);
  std::shared_ptr<const Names> names;
  {
    const std::lock_guard lock(mutex_);
    for (const Listing& listing : recent_) {
      if (listing.names && listing.folder == folder) names = listing.names;
    }
    if (!names) {
      auto listed = std::make_shared<Names>();
      // A folder that cannot be listed holds nothing.
      static_cast<void>(VisitFolder(std::string(folder),
                                    [&](std::string_view entry) { listed->emplace(entry); }));
      names = listed;
      recent_[next_] = {std::string(folder), names};
      next_ = (next_ + 1) % recent_.size();
    }
  }
  return names->contains(name);
}

}  // namespace quorvel::run
