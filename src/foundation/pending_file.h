#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "foundation/error.h"

namespace quorvel {

/// What tells one file from another, and one state of a file from a later
/// one: a file read and then replaced must still be this when it is
/// replaced, or another program's edit would be lost.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};

  static FileIdentity Of(const struct stat& info);
  bool operator==(const FileIdentity& other) const;
};

/// A file written in the folder of `path` and put at `path` whole, or not
/// at all. It has no name while it is written where the file system can
/// make such files (O_TMPFILE), so a process killed meanwhile leaves
/// nothing; elsewhere it is ".NAME.quorvel-XXXXXX" beside `path` and is
/// removed on every failure. Every call goes through CurrentFileOps().
class PendingFile final {
 public:
  /// Makes the file; `mode` is its mode, as fchmod sets it.
  static Result<PendingFile> Start(std::string path, mode_t mode);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  /// Throws the file away unless it was put in place.
  ~PendingFile();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  /// Appends all of `text`.
  Status Write(std::string_view text);
  /// Writes the file's data to disk.
  Status Sync();
  /// Puts the file at `path` in one rename: whatever stands there, a
  /// symbolic link included, is replaced and never written through. With
  /// `unchanged`, the file at `path` must still be that one (it is looked
  /// at again just before the rename); otherwise it is left as it is and
  /// this fails.
  Status Replace(const FileIdentity* unchanged = nullptr);
  /// Puts the file at `path` only while nothing stands there (not even a
  /// dangling link): one step, so two writers cannot both create it.
  Status PlaceNew();
  /// Throws the file away.
  void Discard();

 private:
  PendingFile(std::string path, int fd, std::string temp)
      : path_(std::move(path)), fd_(fd), temp_(std::move(temp)) {}
  /// Names a nameless file ".NAME.quorvel-XXXXXX" beside `path`, for the
  /// rename that replaces.
  Status NameForRename();
  Status CloseFile();

  std::string path_;
  int fd_ = -1;
  /// The file's name while it has one; empty while it has none.
  std::string temp_;
};

}  // namespace quorvel
