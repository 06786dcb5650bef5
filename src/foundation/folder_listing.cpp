#include "foundation/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace quorvel {

Result<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return SystemError("cannot list", folder, errno);
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  std::vector<FolderEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat rather than d_type: it follows links and works where d_type is unknown.
    struct stat info {};
    const bool is_folder = ::stat((prefix + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({std::move(name), is_folder});
    errno = 0;
  }
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) return SystemError("cannot list", folder, read_error);
  return entries;
}

}  // namespace quorvel
