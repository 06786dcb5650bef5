/*
 * Answers whether a file name exists in its folder from a cached, sorted listing instead of a
 * file-system call per path. It first checks this thread's last listing, then a shared ring of
 * recent listings under the mutex, and only then lists the folder. Each listing is shared by
 * pointer, so it stays alive while any cache still holds it.
 */
#include "run/folder_names.h"

#include <algorithm>
#include <string_view>

#include "foundation/folder_listing.h"

namespace quorvel::run {

bool FolderNames::Contains(const std::string& path) {
  const auto slash = path.rfind('/');
  // A path with no slash has no folder and counts as absent.
  if (slash == std::string::npos) return false;
  // For example, "a/b/c.htm" gives folder "a/b" and name "c.htm".
  const std::string_view folder = std::string_view(path).substr(0, slash);
  const std::string_view name = std::string_view(path).substr(slash + 1);
  // The thread's last listing keeps what it answers from.
  const std::shared_ptr<const Names>* last = last_.Find(folder);
  if (last == nullptr) {
    std::shared_ptr<const Names> names;
    const std::lock_guard lock(mutex_);
    // When several entries match, the one found last wins.
    for (const Listing& listing : recent_) {
      if (listing.names && listing.folder == folder) names = listing.names;
    }
    if (!names) {
      auto listed = std::make_shared<Names>();
      // A folder that cannot be listed holds nothing.
      std::vector<std::size_t> ends;
      // Names are first appended to one string with their end offsets. The views are cut only
      // afterwards, because growing the string could move it and leave earlier views dangling.
      static_cast<void>(VisitFolder(std::string(folder), [&](std::string_view entry) {
        listed->text += entry;
        ends.push_back(listed->text.size());
      }));
      listed->sorted.reserve(ends.size());
      std::size_t start = 0;
      for (const std::size_t end : ends) {
        listed->sorted.push_back(std::string_view(listed->text).substr(start, end - start));
        start = end;
      }
      // Sorting allows the binary search below.
      std::sort(listed->sorted.begin(), listed->sorted.end());
      names = listed;
      // The new listing overwrites the oldest slot, and the index wraps round.
      recent_[next_] = {std::string(folder), names};
      next_ = (next_ + 1) % recent_.size();
    }
    last = &last_.Keep(folder, std::move(names));
  }
  const Names& names = **last;
  // This is an exact, case-sensitive comparison of the name.
  return std::binary_search(names.sorted.begin(), names.sorted.end(), name);
}

}  // namespace quorvel::run
