/*
 * Walks folders with opendir and readdir and passes each entry's name to a callback, skipping "."
 * and "..". VisitFolder discards the type the listing gives, and ListFolder builds its entries on
 * VisitFolder, using stat to decide is_folder. All three share one loop and one error rule.
 */
#include "foundation/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace quorvel {

namespace {

ListedType TypeOf(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return ListedType::kFolder;
    case DT_REG:
      return ListedType::kFile;
    case DT_LNK:
      return ListedType::kLink;
    case DT_UNKNOWN:
      return ListedType::kUnknown;
    default:
      // FIFOs, sockets and devices all fall here.
      return ListedType::kOther;
  }
}

}  // namespace

Status VisitFolder(const std::string& folder, const std::function<void(std::string_view)>& visit) {
  return VisitFolderTyped(folder, [&visit](std::string_view name, ListedType) { visit(name); });
}

Status VisitFolderTyped(const std::string& folder,
                        const std::function<void(std::string_view, ListedType)>& visit) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return SystemError("cannot list", folder, errno);
  // readdir returns null both at the end and on an error; only errno set to zero beforehand tells
  // the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") visit(name, TypeOf(entry->d_type));
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) return SystemError("cannot list", folder, read_error);
  return {};
}

Result<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  // An empty folder gives an empty prefix, so each name is passed to stat as it stands.
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  std::vector<FolderEntry> entries;
  const Status listed = VisitFolder(folder, [&](std::string_view name) {
    // stat rather than d_type: it follows links and works where d_type is unknown.
    struct stat info {};
    const std::string path = prefix + std::string(name);
    entries.push_back(
        {std::string(name), ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)});
  });
  if (!listed) return listed.error();
  return entries;
}

}  // namespace quorvel
