/*
 * Finds where a path really lands and writes files there without writing through links or leaving
 * partial files. RealLocation resolves the deepest existing part with realpath and chases dangling
 * links by hand; IsWithinFolder then compares resolved paths as strings. WriteInsideFolder checks
 * the resolved place against the resolved root, makes missing folders, and creates with
 * CreateNewFile (PendingFile::PlaceNew) or replaces with ReplaceFileAtomically
 * (PendingFile::Replace). RewritePage adds the identity check that keeps another program's edit.
 */
#include "foundation/safe_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/error.h"
#include "foundation/file_ops.h"
#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

// Bounds how many dangling links RealLocation follows, so a link loop ends in nullopt.
constexpr int kMaxLinkHops = 40;

// Example: "/a//b/" gives {"a", "b"}; the empty pieces from doubled and trailing slashes are
// dropped.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> segments;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty()) segments.emplace_back(segment);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return segments;
}

std::string LexicallyNormal(const std::string& absolute) {
  // lexically_normal applies "." and ".." without looking at the disk; trailing slashes are then
  // trimmed, except for "/" itself.
  std::string normal = std::filesystem::path(absolute).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::string> SystemRealPath(const std::string& path) {
  char buffer[PATH_MAX];
  // realpath fails when a part is missing or a link along the path dangles.
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The umask is read from /proc rather than set and put back, which would
// give files that other threads create meanwhile the wrong mode.
mode_t ReadUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      // The value after "Umask:" is octal; strtoul skips the whitespace before it.
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  // A fixed mask is used when /proc cannot be read or has no Umask line.
  return 022;
}

/// Makes every missing folder of `real_folder`, an absolute path free of links.
Status MakeFolders(const std::string& real_folder) {
  std::string built;
  for (const std::string& segment : Segments(real_folder)) {
    built += "/" + segment;
    struct stat info {};
    // lstat does not follow links, so a segment that is a link counts as not a folder and is
    // refused with ENOTDIR rather than followed.
    if (::lstat(built.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      return SystemError("cannot make the folder", built, ENOTDIR);
    }
    // EEXIST is accepted because another process may make the folder between lstat and mkdir; the
    // umask narrows 0777.
    if (::mkdir(built.c_str(), 0777) != 0 && errno != EEXIST) {
      return SystemError("cannot make the folder", built, errno);
    }
  }
  return {};
}

}  // namespace

// Example: with umask 027, 0666 & ~027 gives 0640, as NewFilesFollowTheUmask expects.
mode_t NewFileMode() { return 0666 & ~ReadUmask(); }

std::optional<std::string> RealLocation(const std::string& path) {
  // The system would read the path only up to the NUL.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  std::string current = path;
  // A relative path, and the empty one, is made absolute from the current folder.
  if (current.empty() || current.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
    current = std::string(cwd) + "/" + current;
  }
  // Each pass follows one dangling link; with <= there are kMaxLinkHops + 1 passes at most.
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const std::vector<std::string> segments = Segments(current);
    // The deepest part that exists, taken as the system takes it.
    std::string existing = "/";
    std::size_t used = 0;
    for (; used < segments.size(); ++used) {
      const std::string next = (existing == "/" ? "" : existing) + "/" + segments[used];
      struct stat info {};
      // lstat does not follow the last link, so a dangling link still counts as existing and
      // becomes `existing`.
      if (::lstat(next.c_str(), &info) != 0) break;
      existing = next;
    }
    std::string rest;
    for (std::size_t i = used; i < segments.size(); ++i) rest += "/" + segments[i];

    if (const auto real = SystemRealPath(existing)) {
      // Example: existing "/t/site" resolving to itself with rest "/new/../x" gives "/t/site/x"; a
      // real "/" is dropped to avoid "//".
      return LexicallyNormal((*real == "/" ? "" : *real) + rest);
    }
    // Only a dangling link fails to resolve here: follow it by hand.
    char target[PATH_MAX];
    // realpath failed though every part exists, so `existing` is a dangling link. A relative
    // target is taken from the link's own folder. readlink adds no NUL, so its returned length is
    // used.
    const ssize_t size = ::readlink(existing.c_str(), target, sizeof target - 1);
    if (size < 0) return std::nullopt;
    const std::string link_target(target, static_cast<std::size_t>(size));
    current = link_target.starts_with('/') ? link_target : FolderOf(existing) + link_target;
    current += rest;
  }
  return std::nullopt;
}

bool IsWithinFolder(std::string_view real_path, std::string_view real_folder) {
  // The root contains every absolute path.
  if (real_folder == "/") return real_path.starts_with('/');
  if (!real_path.starts_with(real_folder)) return false;
  // The character after the prefix must be '/', so "/site2/a" does not count as inside "/site".
  return real_path.size() == real_folder.size() || real_path[real_folder.size()] == '/';
}

Status ReplaceFileAtomically(const std::string& path, std::string_view contents,
                             const struct stat* keep, const FileIdentity* unchanged) {
  Result<PendingFile> file = PendingFile::Start(path, NewFileMode());
  if (!file) return file.error();
  if (Status written = file->Write(contents); !written) return written;
  if (keep != nullptr) {
    // Owner first: a change of owner clears the set-id bits the mode restores.
    if (::fchown(file->fd(), keep->st_uid, keep->st_gid) != 0) {
      // If the owner cannot be set, the group alone is tried; if that also fails, the file keeps
      // this user's group.
      [[maybe_unused]] const int ignored =
          ::fchown(file->fd(), static_cast<uid_t>(-1), keep->st_gid);
    }
    ::fchmod(file->fd(), keep->st_mode & 07777);
  }
  // The data is synced before the rename, so the name never points at a file whose contents have
  // not reached the disk.
  if (Status synced = file->Sync(); !synced) return synced;
  return file->Replace(unchanged);
}

Status CreateNewFile(const std::string& path, std::string_view contents) {
  Result<PendingFile> file = PendingFile::Start(path, NewFileMode());
  if (!file) return file.error();
  if (Status written = file->Write(contents); !written) return written;
  if (Status synced = file->Sync(); !synced) return synced;
  // PlaceNew never replaces, so a file made at `path` since Start makes this fail with EEXIST.
  return file->PlaceNew();
}

Status WriteInsideFolder(const std::string& root, const std::string& path,
                         std::string_view contents, ExistingFile existing) {
  // An empty root means the current folder.
  const std::optional<std::string> real_root = RealLocation(root.empty() ? "." : root);
  const std::optional<std::string> real = RealLocation(LandingPath(path));
  if (!real_root || !real) return Error{"cannot find where " + path + " lies", {}};
  // Anything that resolves outside root is refused, such as a link leading out or "..", and so is
  // root itself.
  if (!IsWithinFolder(*real, *real_root) || *real == *real_root) {
    return Error{path + " lies outside " + root, {}};
  }
  // Folders are made along the resolved path, so a link inside root leads to its real target.
  if (Status made = MakeFolders(FolderOf(*real)); !made) return made;
  struct stat info {};
  // lstat fails only when nothing stands there, not even a dangling link, so the file is created
  // new.
  if (::lstat(real->c_str(), &info) != 0) return CreateNewFile(*real, contents);
  if (existing == ExistingFile::kKeep) return SystemError("cannot create", path, EEXIST);
  if (!S_ISREG(info.st_mode)) return Error{path + " is not a regular file", {}};
  // The rename would get past a file its owner made read-only: ask first.
  if (::access(real->c_str(), W_OK) != 0) return SystemError("cannot write", path, errno);
  // `info` gives the replacement the old file's owner, group and mode.
  return ReplaceFileAtomically(*real, contents, &info, nullptr);
}

Status MakeFolderInside(const std::string& root, const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::optional<std::string> real_root = RealLocation(root.empty() ? "." : root);
  const std::optional<std::string> real =
      RealLocation(trimmed.empty() ? "." : LandingPath(trimmed));
  if (!real_root || !real) return Error{"cannot find where " + folder + " lies", {}};
  // Unlike WriteInsideFolder, root itself is accepted here.
  if (!IsWithinFolder(*real, *real_root)) return Error{folder + " lies outside " + root, {}};
  return MakeFolders(*real);
}

Status CheckOwnFolder(const std::string& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    return SystemError("cannot use the folder", folder, errno);
  // lstat makes a link to a folder show up here instead of being followed.
  if (S_ISLNK(info.st_mode)) {
    return Error{"cannot use the folder " + folder, "it is a symbolic link"};
  }
  if (!S_ISDIR(info.st_mode)) return Error{"cannot use the folder " + folder, "it is not a folder"};
  if (info.st_uid != ::geteuid()) {
    return Error{"cannot use the folder " + folder, "it belongs to another user"};
  }
  return {};
}

Result<std::string> MakePrivateFolder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  // mkdtemp fills the six X in place and makes the folder with mode 0700, so pattern then holds
  // the real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return SystemError("cannot make a folder in", FolderOf(prefix), errno);
  }
  return pattern;
}

Status CheckRewritable(const std::string& page, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return Error{page + " is not a regular file", {}};
  // A rename gives this name a new inode while the other names keep the old contents, which would
  // part them.
  if (info.st_nlink > 1) {
    return Error{page + " has " + std::to_string(info.st_nlink) + " hard links",
                 "a rewrite would part them, so the page is left as it is"};
  }
  return {};
}

Status RewritePage(const std::string& page, std::string_view contents, const FileIdentity& read) {
  // A page that is a link is rewritten where it really is, so the link stays.
  struct stat link_info {};
  std::string target = page;
  // Only a link is resolved; for any other page the target stays the page itself.
  if (::lstat(page.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    const std::optional<std::string> real = SystemRealPath(page);
    if (!real) return SystemError("cannot follow the link", page, errno);
    target = *real;
  }
  struct stat info {};
  // stat follows links, so CheckRewritable tests the target and the replacement copies its owner
  // and mode.
  if (::stat(target.c_str(), &info) != 0) return SystemError("cannot rewrite", page, errno);
  if (Status allowed = CheckRewritable(page, info); !allowed) return allowed;
  // `read` makes Replace refuse when the target is no longer the file that was read.
  return ReplaceFileAtomically(target, contents, &info, &read);
}

}  // namespace quorvel
