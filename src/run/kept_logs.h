#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "run/file_stamp.h"
#include "run/folder_names.h"
#include "run/last_folder_answer.h"

namespace quorvel::run {

/// Whether the logs of the pages a kept state shows again are still there.
/// A log folder whose stamp is the one an earlier run kept has not changed
/// since that run found the logs in it: it is not listed again. Any other
/// folder is listed. Any thread may ask.
class KeptLogs final {
 public:
  /// `unchanged`: the log folders an earlier run left unchanged, with their
  /// stamps (see Unchanged).
  explicit KeptLogs(std::map<std::string, FolderStamp> unchanged = {});

  /// Whether the log `log_file` of a page the state holds is there.
  bool Holds(const std::string& log_file);

  /// The folders asked about that have not changed since they were first
  /// asked about, and changed well before `started_ns` (TrustedFolder):
  /// every log found in them is there for as long as they keep the stamp.
  std::map<std::string, FolderStamp> Unchanged(std::int64_t started_ns);
  /// The folders it was made with.
  const std::map<std::string, FolderStamp>& kept() const { return unchanged_; }

 private:
  struct Folder {
    /// Taken before the folder was first listed.
    std::optional<FolderStamp> stamp;
    /// Its stamp is the one kept: every log of a kept page is in it.
    bool kept = false;
  };

  std::map<std::string, FolderStamp> unchanged_;
  std::mutex mutex_;
  std::map<std::string, Folder, std::less<>> folders_;
  FolderNames names_;
  /// Whether the folder a thread asked about last is kept.
  LastFolderAnswer<bool> last_;
};

}  // namespace quorvel::run
