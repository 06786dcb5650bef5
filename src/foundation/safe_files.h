#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/pending_file.h"

/// Writes that cannot land outside the folder they are meant for, never go
/// through a symbolic link and never leave a half-written file behind. Every
/// call goes through CurrentFileOps().
namespace quorvel {

/// Where `path` lands once every symbolic link along it is followed, a
/// dangling one included: the deepest part that exists resolved by the
/// system, the rest appended with "." and ".." applied. Absolute, no
/// trailing '/'. nullopt when links loop, the current folder is unknown or
/// the path holds a NUL.
std::optional<std::string> RealLocation(const std::string& path);

/// True when `real_path` is `real_folder` or lies below it (both as
/// RealLocation gives them).
bool IsWithinFolder(std::string_view real_path, std::string_view real_folder);

/// The mode a new file gets from this user's umask.
mode_t NewFileMode();

/// Writes `contents` to a PendingFile beside `path`, syncs it and renames it
/// over `path` in one step: whatever stands at `path`, a symbolic link
/// included, is replaced and never written through. `keep` (the replaced
/// file's status) gives the new file its owner, group and mode where this
/// user may set them; without it the file gets the usual mode for new
/// files. With `unchanged`, a file at `path` that is no longer that one is
/// left as it is and this fails. The temporary file is gone on every failure.
Status ReplaceFileAtomically(const std::string& path, std::string_view contents,
                             const struct stat* keep, const FileIdentity* unchanged = nullptr);

/// Creates `path`, which must not exist yet (a link there, even a dangling
/// one, counts), with `contents`: written and synced beside it first, then
/// put in place in one step, so `path` never holds a part of `contents`.
Status CreateNewFile(const std::string& path, std::string_view contents);

/// What WriteInsideFolder does with a file that stands at its place.
enum class ExistingFile {
  kReplace,  ///< a regular file is replaced by rename
  kKeep,     ///< it stays, and the write fails
};

/// Writes a document that must stay inside `root` once links are followed:
/// the missing folders are made, a new file is created as CreateNewFile
/// does and an existing one is treated as `existing` says. A place outside
/// `root`, or an existing file that is not a regular one, is refused.
Status WriteInsideFolder(const std::string& root, const std::string& path,
                         std::string_view contents, ExistingFile existing = ExistingFile::kReplace);

/// Makes `folder` and the folders above it that are missing, when it lies
/// inside `root` (or is `root`) once links are followed.
Status MakeFolderInside(const std::string& root, const std::string& folder);

/// Whether files of this user's may go into `folder`: a folder that is a
/// symbolic link, is not a folder, or belongs to another user is refused,
/// since whoever owns it decides where what is written into it lands.
Status CheckOwnFolder(const std::string& folder);

/// Makes a new folder "PREFIX" + six characters that only this user may
/// enter (mode 0700) and gives its path.
Result<std::string> MakePrivateFolder(const std::string& prefix);

/// Whether a page may be rewritten, checked before anything is written: it
/// may not when `page` (a link stands for its target) is not a regular file,
/// or has other hard links that a rename would part from it.
Status CheckRewritable(const std::string& page, const struct stat& info);

/// Rewrites an existing page with `contents`, made from the page as it was
/// when `read` was taken: a link's target is rewritten in its own folder,
/// the owner, group and mode are kept, and the page stays as it was when
/// anything fails or it is no longer the file that was read.
Status RewritePage(const std::string& page, std::string_view contents, const FileIdentity& read);

}  // namespace quorvel
