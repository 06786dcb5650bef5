#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "foundation/error.h"

/// Writes that cannot land outside the folder they are meant for, never go
/// through a symbolic link and never leave a half-written file behind. Every
/// call goes through CurrentFileOps().
namespace quorvel {

/// Where `path` lands once every symbolic link along it is followed, a
/// dangling one included: the deepest part that exists resolved by the
/// system, the rest appended with "." and ".." applied. Absolute, no
/// trailing '/'. nullopt when links loop or the current folder is unknown.
std::optional<std::string> RealLocation(const std::string& path);

/// True when `real_path` is `real_folder` or lies below it (both as
/// RealLocation gives them).
bool IsWithinFolder(std::string_view real_path, std::string_view real_folder);

/// The mode a new file gets from this user's umask.
mode_t NewFileMode();

/// Writes `contents` to a new file ".NAME.quorvel-XXXXXX" beside `path`,
/// syncs it and renames it over `path` in one step: whatever stands at
/// `path`, a symbolic link included, is replaced and never written through.
/// `keep` (the replaced file's status) gives the new file its owner, group
/// and mode where this user may set them; without it the file gets the
/// usual mode for new files. The temporary file is gone on every failure.
Status ReplaceFileAtomically(const std::string& path, std::string_view contents,
                             const struct stat* keep);

/// Creates `path`, which must not exist yet and is not followed when it is a
/// link, with `contents`; removes it again when writing fails.
Status CreateNewFile(const std::string& path, std::string_view contents);

/// Writes a document that must stay inside `root` once links are followed:
/// the missing folders are made, a new file is created without following
/// links and an existing regular file is replaced by rename. A place outside
/// `root`, or an existing file that is not a regular one, is refused.
Status WriteInsideFolder(const std::string& root, const std::string& path,
                         std::string_view contents);

/// Makes `folder` and the folders above it that are missing, when it lies
/// inside `root` (or is `root`) once links are followed.
Status MakeFolderInside(const std::string& root, const std::string& folder);

/// Whether a page may be rewritten, checked before anything is written: it
/// may not when `page` (a link stands for its target) is not a regular file,
/// or has other hard links that a rename would part from it.
Status CheckRewritable(const std::string& page, const struct stat& info);

/// Rewrites an existing page with `contents`: a link's target is rewritten in
/// its own folder, the owner, group and mode are kept, and the page stays as
/// it was when anything fails.
Status RewritePage(const std::string& page, std::string_view contents);

}  // namespace quorvel
