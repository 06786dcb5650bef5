#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "checker/page_anchors.h"
#include "foundation/error.h"

namespace quorvel {

/// What the pages of one run share, so that a site run reads each target
/// page once however many pages link to it. Every member may be called from
/// several page runs at once. Checks that run alongside the page scan (and
/// their caches) belong here too.
class SiteContext final {
 public:
  SiteContext() = default;
  SiteContext(const SiteContext&) = delete;
  SiteContext& operator=(const SiteContext&) = delete;

  /// The anchors of the page at `path` (as resolved on disk), read on the
  /// first call after the last FilesChanged, or why the page could not be
  /// read (a page over `max_bytes` is not read).
  std::shared_ptr<const Result<AnchorSet>> AnchorsOf(const std::string& path,
                                                     std::uint64_t max_bytes);

  /// Tells that files of the site may have changed since pages were read
  /// (a repair wrote some), so each page is read again when next asked for.
  void FilesChanged();

  /// Copies the log banner into `log_folder` the first time the folder is
  /// named, so pages logging into one folder do not write the same file at
  /// once.
  Status CopyBannerOnce(const std::string& data_folder, const std::string& log_folder);

  /// How many pages AnchorsOf has read.
  std::size_t pages_read() const;

 private:
  struct AnchorEntry {
    std::once_flag read;
    std::optional<Result<AnchorSet>> anchors;
    /// The FilesChanged count when the entry was made: an older one is stale.
    std::uint64_t generation = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<AnchorEntry>> anchors_;
  std::uint64_t generation_ = 0;
  std::size_t pages_read_ = 0;
  std::mutex banner_mutex_;
  std::set<std::string> banner_folders_;
};

}  // namespace quorvel
