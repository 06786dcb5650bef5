#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/pending_file.h"

namespace quorvel {

/// A file written piece by piece and put in place whole: the pieces go to a
/// PendingFile beside `path`, made when the first piece overflows a small
/// buffer, and Commit renames it over `path` in one step.
/// Whatever stands at `path` (a file differing only in case, a link's
/// target) is never written through, and a file given up or failing leaves
/// the old file or none. Nothing is synced to disk: this is for reports a
/// later run makes again, such as logs, where a sync per file would cost
/// more than the run.
class ReplacingFile final {
 public:
  explicit ReplacingFile(std::string path);
  /// Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  const std::string& path() const { return path_; }
  /// Adds `text`; the first failure is kept for Commit to give.
  void Write(std::string_view text);
  /// Writes what is left and renames the file over `path`.
  Status Commit();
  /// Drops what was written; `path` stays as it was.
  void Abandon();

 private:
  /// Makes the temporary file, once.
  Status Open();
  void Flush();

  std::string path_;
  std::optional<PendingFile> file_;
  std::string buffer_;
  bool failed_ = false;
  bool done_ = false;
  Error error_;
};

}  // namespace quorvel
