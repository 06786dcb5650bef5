#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::run {

/// What the file system says of a file without reading it: a file whose
/// stamp is unchanged has not been written since, unless it was written in
/// the same clock tick as it was stamped (see Trusted).
struct FileStamp {
  std::uint64_t size = 0;
  /// Last change of the contents and of the file itself (mtime, ctime), in
  /// nanoseconds. ctime catches a file copied in with its old mtime kept.
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file `path` names exactly (links followed), or nullopt
/// when there is none or it is not a regular file.
std::optional<FileStamp> StampOf(const std::string& path);
/// The stamp of a regular file's `info`.
FileStamp StampOf(const struct stat& info);

/// What the file system says of a folder: a folder whose stamp is unchanged
/// holds the same names, unless it changed in the clock tick it was stamped
/// in (see TrustedFolder). The device and inode tell a folder put in the
/// place of another.
struct FolderStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  bool operator==(const FolderStamp&) const = default;
};

/// The stamp of the folder `path` names (links followed), or nullopt when
/// there is none.
std::optional<FolderStamp> FolderStampOf(const std::string& path);

/// As Trusted, for a folder.
bool TrustedFolder(const FolderStamp& stamp, std::int64_t read_from_ns);

/// The wall clock in the file system's units.
std::int64_t NowNs();

/// True when an unchanged `stamp` proves the file unchanged: it was last
/// changed well before `read_from_ns`, the moment from which a run may have
/// read it. A file written during a run, or within a coarse file system's
/// clock tick before it, may have changed after it was read without its
/// stamp showing it: its contents are compared instead.
bool Trusted(const FileStamp& stamp, std::int64_t read_from_ns);

}  // namespace quorvel::run
