#include "checker/site_context.h"

#include "foundation/file_system.h"
#include "log/report.h"

namespace quorvel {

std::shared_ptr<const Result<AnchorSet>> SiteContext::AnchorsOf(const std::string& path,
                                                                std::uint64_t max_bytes) {
  std::shared_ptr<AnchorEntry> entry;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<AnchorEntry>& slot = anchors_[path];
    if (!slot || slot->generation != generation_) {
      slot = std::make_shared<AnchorEntry>();
      slot->generation = generation_;
    }
    entry = slot;
  }
  // Reading happens outside the map's lock: other pages go on meanwhile, and
  // only those waiting for this same page wait for it.
  std::call_once(entry->read, [&] {
    const Result<std::string> contents = ReadFile(path, max_bytes);
    entry->anchors.emplace(contents ? Result<AnchorSet>(CollectAnchors(*contents))
                                    : Result<AnchorSet>(contents.error()));
    std::lock_guard lock(mutex_);
    ++pages_read_;
  });
  // The entry lives as long as its anchors are looked at, even when a
  // FilesChanged makes a newer one meanwhile.
  return {entry, &*entry->anchors};
}

void SiteContext::FilesChanged() {
  std::lock_guard lock(mutex_);
  ++generation_;
}

std::size_t SiteContext::pages_read() const {
  std::lock_guard lock(mutex_);
  return pages_read_;
}

Status SiteContext::CopyBannerOnce(const std::string& data_folder, const std::string& log_folder) {
  std::lock_guard lock(banner_mutex_);
  if (banner_folders_.contains(log_folder)) return {};
  if (Status copied = CopyBanner(data_folder, log_folder); !copied) return copied;
  banner_folders_.insert(log_folder);
  return {};
}

}  // namespace quorvel
