#include "optimizer/site_context.h"

#include "foundation/file_system.h"
#include "log/report.h"

namespace quorvel {

const AnchorSet& SiteContext::AnchorsOf(const std::string& path) {
  AnchorEntry* entry = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto& slot = anchors_[path];
    if (!slot) slot = std::make_unique<AnchorEntry>();
    entry = slot.get();
  }
  // Reading happens outside the map's lock: other pages go on meanwhile, and
  // only those waiting for this same page wait for it.
  std::call_once(entry->read, [&] {
    entry->anchors = CollectAnchors(ReadWholeFile(path));
    std::lock_guard lock(mutex_);
    ++pages_read_;
  });
  return entry->anchors;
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
