/*
 * Tells whether a kept page's log is still on disk, one folder at a time. A folder is stamped
 * once, the first time any log in it is asked about. When that stamp equals the one an earlier run
 * left, every log in the folder counts as there without a listing; otherwise FolderNames lists the
 * folder. Unchanged later stamps the folders again to pass the still-unchanged ones on to the next
 * run.
 */
#include "run/kept_logs.h"

#include <string_view>
#include <utility>

namespace quorvel::run {

KeptLogs::KeptLogs(std::map<std::string, FolderStamp> unchanged)
    : unchanged_(std::move(unchanged)) {}

bool KeptLogs::Holds(const std::string& log_file) {
  const auto slash = log_file.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string_view folder = std::string_view(log_file).substr(0, slash);
  const bool* kept_folder = last_.Find(folder);
  if (kept_folder == nullptr) {
    const std::lock_guard lock(mutex_);
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
      Folder seen;
      seen.stamp = FolderStampOf(std::string(folder));
      const auto kept = unchanged_.find(std::string(folder));
      // A folder whose stamp cannot be taken is never kept.
      seen.kept = seen.stamp && kept != unchanged_.end() && kept->second == *seen.stamp;
      it = folders_.emplace(std::string(folder), seen).first;
    }
    kept_folder = &last_.Keep(folder, it->second.kept);
  }
  return *kept_folder || names_.Contains(log_file);
}

std::map<std::string, FolderStamp> KeptLogs::Unchanged(std::int64_t started_ns) {
  const std::lock_guard lock(mutex_);
  std::map<std::string, FolderStamp> unchanged;
  for (const auto& [folder, seen] : folders_) {
    if (!seen.stamp || !TrustedFolder(*seen.stamp, started_ns)) continue;
    // The stamp is taken again, so a folder that changed while the run went on is left out.
    if (FolderStampOf(folder) == seen.stamp) unchanged.emplace(folder, *seen.stamp);
  }
  return unchanged;
}

}  // namespace quorvel::run
