/*
 * Reads size and change times of files and folders with stat and decides whether an unchanged
 * stamp proves that nothing changed. Trusted asks that both times fall more than a three-second
 * margin before the moment a run may have read the file. TrustedFolder reuses that rule by turning
 * a folder stamp into a file stamp.
 */
#include "run/file_stamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace quorvel::run {

namespace {

/// Longer than any file system's clock tick (FAT's is 2 s) and than the
/// clock moving back a little.
constexpr std::int64_t kTickMarginNs = 3'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
  // For example, 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  // A missing path and anything but a regular file both give nullopt.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return StampOf(info);
}

FileStamp StampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
          Nanoseconds(info.st_ctim)};
}

std::optional<FolderStamp> FolderStampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderStamp{static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino), Nanoseconds(info.st_mtim),
                     Nanoseconds(info.st_ctim)};
}

bool TrustedFolder(const FolderStamp& stamp, std::int64_t read_from_ns) {
  // The size is 0 because Trusted looks only at the two times.
  return Trusted({0, stamp.modified_ns, stamp.changed_ns}, read_from_ns);
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool Trusted(const FileStamp& stamp, std::int64_t read_from_ns) {
  // The newer of mtime and ctime counts. With a read from 10 s, it must be under 7 s, so a file
  // changed at 8 s is not trusted.
  return std::max(stamp.modified_ns, stamp.changed_ns) < read_from_ns - kTickMarginNs;
}

}  // namespace quorvel::run
