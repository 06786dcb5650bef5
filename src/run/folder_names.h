#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "run/last_folder_answer.h"

namespace quorvel::run {

/// Whether files are there, answered from their folders' listings: one
/// listing answers for a whole folder, where a look at each file costs a
/// call into the system per file. Keeps the last few folders, so files
/// asked folder by folder list each folder once. Any thread may ask; a
/// thread asking about the folder it asked about last takes no lock.
class FolderNames final {
 public:
  /// True when the folder of `path` lists its name.
  bool Contains(const std::string& path);

 private:
  /// A folder's names, one after another in `text`, and in order in
  /// `sorted`: two allocations for a folder of any size.
  struct Names {
    std::string text;
    std::vector<std::string_view> sorted;
  };
  struct Listing {
    std::string folder;
    std::shared_ptr<const Names> names;
  };

  std::mutex mutex_;
  std::array<Listing, 8> recent_;
  std::size_t next_ = 0;
  LastFolderAnswer<std::shared_ptr<const Names>> last_;
};

}  // namespace quorvel::run
