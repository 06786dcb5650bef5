#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"
#include "foundation/pending_file.h"

struct stat;

/// File access used by the engine. Lookups follow the rules pages written for
/// case-insensitive servers need: "." and ".." are applied first, then each
/// segment is matched once, by its exact name, else by the first name in
/// sorted order that matches without regard to ASCII case; '*' and '?' in
/// the last segment are wildcards.
namespace quorvel {

/// The path of an existing file or folder that `path` names under the lookup
/// rules above, or nullopt. An empty path or one ending in '/' gives nullopt.
std::optional<std::string> ResolveExisting(const std::string& path);

/// ResolveExisting with a memory of folders, for runs that look up many
/// targets in the same folders: a hit costs one stat, a miss one search in
/// the remembered listing of its folder. Size() also remembers its recent
/// answers and keeps a few folders open, so a file linked again costs
/// nothing and a stat walks only the file's own name; in a folder it has
/// listed, a name the listing lacks is missing without a stat. Call Forget()
/// after creating files.
class FileLookup final {
 public:
  /// Remembers up to about `answers` answers of Size(): one page's worth by
  /// default; lookups shared by many pages want room for a site's.
  explicit FileLookup(std::size_t answers = 256) : sizes_(std::max<std::size_t>(answers, 1)) {}
  ~FileLookup();
  FileLookup(const FileLookup&) = delete;
  FileLookup& operator=(const FileLookup&) = delete;

  std::optional<std::string> Resolve(const std::string& path);
  /// Size of the file, or 0 for a folder; nullopt when nothing matches.
  std::optional<std::uint64_t> Size(const std::string& path);
  /// stat(2) of what `path` names exactly (links followed, no other letter
  /// case), through its folder held open; false when there is nothing.
  bool StatExact(const std::string& path, struct stat& info);
  void Forget();

 private:
  /// One remembered answer of Size().
  struct SizeAnswer {
    bool known = false;
    std::string path;
    std::optional<std::uint64_t> size;
  };
  struct FolderIndex;
  /// A folder held open; fd is -1 when it could not be opened.
  struct OpenFolder {
    std::string path;
    int fd = -1;
    /// Its listing, once a miss has made one.
    const FolderIndex* listed = nullptr;
  };
  std::optional<std::uint64_t> LookUpSize(const std::string& path);
  OpenFolder& OpenFolderOf(std::string_view folder);
  /// stat(2) of `name`, the last part of `path`, in `folder`: the whole path
  /// when the folder could not be opened (which then fails for the same
  /// reason).
  static bool StatIn(const OpenFolder& folder, const std::string& path, std::string_view name,
                     struct stat& info);
  void CloseFolders();

  /// A folder as found on disk. Its names sit in one text, so a folder of
  /// many thousand files costs little more than their names.
  struct FolderIndex {
    bool exists = false;
    bool exact = false;  ///< found under the very name asked for
    std::string prefix;  ///< the real folder with a trailing '/'
    std::string names;   ///< the real names, each ended by '\0'
    /// Where each name starts, in order of the names' lower-case forms.
    std::vector<std::uint32_t> starts;

    /// The first name that equals `name` without regard to ASCII case.
    std::vector<std::uint32_t>::const_iterator FirstNamed(std::string_view name) const;
  };
  const FolderIndex& Folder(const std::string& folder);
  std::optional<std::string> ResolveMiss(const std::string& path);
  const std::vector<std::string>& Listing(const std::string& folder);

  std::map<std::string, std::vector<std::string>> listings_;
  std::map<std::string, FolderIndex> folders_;
  std::vector<SizeAnswer> sizes_;
  std::array<OpenFolder, 8> open_folders_;
  std::size_t next_folder_ = 0;
};

/// True when ResolveExisting finds a file or folder.
bool FileExists(const std::string& path);

/// True when `path` names an existing folder (exact, then case-insensitive;
/// no wildcards). A trailing '/' is allowed here.
bool FolderExists(const std::string& path);

/// Size in bytes of the file `path` names (0 for a folder), or nullopt when
/// nothing matches.
std::optional<std::uint64_t> FileSize(const std::string& path);

/// The whole file as bytes; empty on any failure.
std::string ReadWholeFile(const std::string& path);

/// No limit on the size of a file read.
inline constexpr std::uint64_t kAnySize = UINT64_MAX;

/// Like ReadWholeFile but tells a failure apart from an empty file. Only a
/// regular file (after links are followed) is read: a FIFO, a device or a
/// folder gives an error at once, and so does a file of more than
/// `max_bytes`, before any of it is read. Reading, writing and copying fall
/// back on a file or folder that matches without regard to ASCII case (no
/// wildcards), so they agree with FileExists.
Result<std::string> ReadFile(const std::string& path, std::uint64_t max_bytes = kAnySize);

/// A file's bytes and the file they were read from.
struct FileContents {
  std::string bytes;
  /// As the file was when reading began: a later change gives another.
  FileIdentity identity;
};

/// ReadFile that also says which file was read, for a rewrite that must
/// replace only that file.
Result<FileContents> ReadFileWithIdentity(const std::string& path,
                                          std::uint64_t max_bytes = kAnySize);

/// The error of a file too large to be read: "PATH is too large to check".
Error TooLargeError(const std::string& path, std::uint64_t size, std::uint64_t max_bytes);

/// Creates every missing folder along `path` (a folder matching without
/// regard to ASCII case counts as existing), as mkdir -p does. Fails when a
/// folder cannot be made or a file stands where one should be.
Status MakePath(const std::string& path);

/// Creates or truncates `path` and writes `contents`.
Status WriteFile(const std::string& path, std::string_view contents);

/// Copies `from` to `to`, replacing `to`.
Status CopyFile(const std::string& from, const std::string& to);

/// Removes the file of exactly this name; a missing file is not an error.
Status RemoveFile(const std::string& path);

/// Where a new file `path` would land: the longest part of it that exists,
/// matched as lookups match it, followed by the rest as written ("." and
/// ".." applied).
std::string LandingPath(const std::string& path);

/// True when both paths exist and name the same file (links followed).
bool IsSameFile(const std::string& a, const std::string& b);

/// True when a file can be created in `folder` (false for the empty text).
bool IsWritableFolder(const std::string& folder);

/// One line of a text file: its text and the line end that followed it
/// ("\n", "\r\n", or empty for a last line without one). A CR directly before
/// the LF belongs to the line end; a lone CR stays in the text.
struct TextLine {
  std::string_view text;
  std::string_view ending;
};

/// Splits `contents` into lines. Empty contents give no lines.
std::vector<TextLine> SplitLines(std::string_view contents);

/// Calls `fn(TextLine)` for each line without building a vector.
template <typename Fn>
void ForEachLine(std::string_view contents, Fn&& fn) {
  std::string_view::size_type start = 0;
  while (start < contents.size()) {
    auto lf = contents.find('\n', start);
    if (lf == std::string_view::npos) {
      fn(TextLine{contents.substr(start), {}});
      return;
    }
    auto text_end = (lf > start && contents[lf - 1] == '\r') ? lf - 1 : lf;
    fn(TextLine{contents.substr(start, text_end - start),
                contents.substr(text_end, lf + 1 - text_end)});
    start = lf + 1;
  }
}

}  // namespace quorvel
