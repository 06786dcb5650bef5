#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace quorvel::run {

/// Whether files are there, answered from their folders' listings: one
/// listing answers for a whole folder, where a look at each file costs a
/// call into the system per file. Keeps the last few folders, so files
/// asked folder by folder list each folder once. Any thread may ask.
class FolderNames final {
 public:
  /// True when the folder of `path` lists its name.
  bool Contains(const std::string& path);

 private:
  using Names = std::unordered_set<std::string>;
  struct Listing {
    std::string folder;
    std::shared_ptr<const Names> names;
  };

  std::mutex mutex_;
  std::array<Listing, 8> recent_;
  std::size_t next_ = 0;
};

}  // namespace quorvel::run
