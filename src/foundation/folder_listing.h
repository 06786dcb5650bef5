#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"

namespace quorvel {

/// One entry of a folder, as the file system names it.
struct FolderEntry {
  std::string name;
  /// A folder, or a link to one.
  bool is_folder = false;

  bool operator==(const FolderEntry&) const = default;
};

/// Calls `visit` with the name of each entry of `folder` other than "." and
/// "..", in the order the file system lists them, without keeping a list.
/// An error when the folder cannot be opened or read. Every walk of a folder
/// in the program goes through here.
Status VisitFolder(const std::string& folder, const std::function<void(std::string_view)>& visit);

/// What a folder's listing says an entry is, without a look of its own;
/// file systems that cannot tell say kUnknown.
enum class ListedType { kFolder, kFile, kLink, kOther, kUnknown };

/// VisitFolder that also tells each entry's type as the listing gives it:
/// a walk that only needs to tell folders from files spares a look at each.
Status VisitFolderTyped(const std::string& folder,
                        const std::function<void(std::string_view, ListedType)>& visit);

/// The entries of `folder` other than "." and "..", in the order the file
/// system lists them. An error when the folder cannot be opened or read.
Result<std::vector<FolderEntry>> ListFolder(const std::string& folder);

}  // namespace quorvel
