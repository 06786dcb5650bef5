#include "foundation/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/error.h"
#include "foundation/folder_listing.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

struct LookupRules {
  bool wildcards = false;
  bool folder_only = false;
};

constexpr LookupRules kAnyEntry{.wildcards = true, .folder_only = false};
constexpr LookupRules kExactName{.wildcards = false, .folder_only = false};
constexpr LookupRules kFolderName{.wildcards = false, .folder_only = true};

bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// The system reads a path only up to a NUL: "real\0.htm" would find "real".
bool StatPath(const std::string& path, struct stat* info) {
  return !path.empty() && !HoldsNul(path) && ::stat(path.c_str(), info) == 0;
}

bool IsFolderPath(const std::string& path) {
  struct stat info {};
  return StatPath(path, &info) && S_ISDIR(info.st_mode);
}

bool Accepts(const std::string& path, bool last, const LookupRules& rules) {
  struct stat info {};
  if (!StatPath(path, &info)) return false;
  if (!last || rules.folder_only) return S_ISDIR(info.st_mode);
  return true;
}

std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be read matches nothing.
  if (!VisitFolder(folder, [&names](std::string_view name) { names.emplace_back(name); })) {
    names.clear();
  }
  // Several names can match one segment; sorting makes the chosen one stable.
  std::sort(names.begin(), names.end());
  return names;
}

bool HasWildcard(std::string_view segment) {
  return segment.find_first_of("*?") != std::string_view::npos;
}

std::string_view::size_type NextCodePoint(std::string_view text, std::string_view::size_type at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// '?' stands for one character, so it takes a whole UTF-8 sequence.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::string_view::size_type p = 0;
  std::string_view::size_type n = 0;
  auto star = std::string_view::npos;
  std::string_view::size_type star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = NextCodePoint(name, n);
    } else if (p < pattern.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      star_name = NextCodePoint(name, star_name);
      n = star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchesPattern(pattern, name)) return true;
  // Pages written for DOS-style lookups use "*.*" for any file and "name.*"
  // for a name with or without an extension.
  return pattern.size() >= 2 && pattern.ends_with(".*") &&
         name.find('.') == std::string_view::npos &&
         MatchesPattern(pattern.substr(0, pattern.size() - 2), name);
}

/// The segments of a path with "." dropped and ".." applied, so a lookup
/// walks each remaining segment once. A relative path keeps the ".." that
/// climb above its start; an absolute one cannot climb above "/".
std::vector<std::string_view> NormalSegments(std::string_view rest, bool absolute) {
  std::vector<std::string_view> segments;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment == "..") {
      if (!segments.empty() && segments.back() != "..") {
        segments.pop_back();
      } else if (!absolute) {
        segments.push_back(segment);
      }
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return segments;
}

/// How far a walk along a path got: the real names of the segments found,
/// and how many of them there were.
struct Walk {
  std::string found;  ///< the matched part, with a trailing '/' unless empty or whole
  std::size_t matched = 0;
  std::vector<std::string_view> segments;
};

// Each segment is matched once: its exact name, else the first name in
// sorted order that matches it without regard to case (or as a wildcard
// pattern, for the last one). There is no going back to try another match,
// so a lookup costs one pass over the path whatever the folders hold.
template <typename ListFn>
Walk WalkPath(const std::string& path, const LookupRules& rules, ListFn& list) {
  Walk walk;
  const bool absolute = path.front() == '/';
  walk.segments = NormalSegments(std::string_view(path).substr(absolute ? 1 : 0), absolute);
  walk.found = absolute ? "/" : "";
  for (const std::string_view segment : walk.segments) {
    const bool last = walk.matched + 1 == walk.segments.size();
    std::string chosen;
    if (segment == "..") {
      chosen = walk.found + "..";
    } else if (const std::string exact = walk.found + std::string(segment);
               Accepts(exact, last, rules)) {
      chosen = exact;
    } else {
      const bool pattern = last && rules.wildcards && HasWildcard(segment);
      for (const std::string& name : list(walk.found.empty() ? std::string(".") : walk.found)) {
        if (name == segment) continue;
        const bool match =
            pattern ? MatchesWildcard(segment, name) : EqualsIgnoreCaseAscii(segment, name);
        if (match && Accepts(walk.found + name, last, rules)) {
          chosen = walk.found + name;
          break;
        }
      }
    }
    if (chosen.empty()) break;
    ++walk.matched;
    walk.found = last ? chosen : chosen + "/";
  }
  return walk;
}

template <typename ListFn>
std::optional<std::string> ResolveWith(const std::string& path, const LookupRules& rules,
                                       ListFn& list) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  if (Accepts(path, true, rules)) return path;
  Walk walk = WalkPath(path, rules, list);
  if (walk.segments.empty() || walk.matched != walk.segments.size()) return std::nullopt;
  return std::move(walk.found);
}

std::optional<std::string> ResolveUncached(const std::string& path, const LookupRules& rules) {
  std::vector<std::string> listing;
  auto list = [&listing](const std::string& folder) -> const std::vector<std::string>& {
    listing = SortedNames(folder);
    return listing;
  };
  return ResolveWith(path, rules, list);
}

// Where a write, copy or removal of `path` lands: the file already there
// under another letter case, else the new name inside the folder that
// matches, else `path` itself.
std::string TargetPath(const std::string& path) {
  struct stat info {};
  if (StatPath(path, &info)) return path;
  if (auto existing = ResolveUncached(path, kExactName)) return *existing;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return path;
  if (auto folder = ResolveUncached(path.substr(0, slash), kFolderName)) {
    return *folder + path.substr(slash);
  }
  return path;
}

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

FileHandle OpenFile(const std::string& path, const char* mode) {
  return FileHandle(std::fopen(path.c_str(), mode));
}

/// The name starting at `start` of a FolderIndex's text.
std::string_view NameAt(const std::string& names, std::uint32_t start) {
  return std::string_view(names.data() + start);
}

/// Orders as the lower-case forms of the names would.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace

std::optional<std::string> ResolveExisting(const std::string& path) {
  return ResolveUncached(path, kAnyEntry);
}

std::optional<std::string> FileLookup::Resolve(const std::string& path) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  if (Accepts(path, true, kAnyEntry)) return path;
  return ResolveMiss(path);
}

const FileLookup::FolderIndex& FileLookup::Folder(const std::string& folder) {
  if (const auto it = folders_.find(folder); it != folders_.end()) return it->second;
  FolderIndex index;
  std::optional<std::string> real;
  if (folder.empty()) {
    real = ".";
  } else if (IsFolderPath(folder)) {
    real = folder;
    index.exact = true;
  } else {
    real = ResolveUncached(folder, kFolderName);
  }
  if (real) {
    index.exists = true;
    index.prefix = folder.empty() ? std::string() : (*real == "/" ? *real : *real + "/");
    // The names go straight into the index's text, with no list of them in
    // between.
    const Status listed = VisitFolder(*real, [&index](std::string_view name) {
      index.starts.push_back(static_cast<std::uint32_t>(index.names.size()));
      index.names += name;
      index.names += '\0';
    });
    // A folder that cannot be read matches nothing.
    if (!listed) {
      index.names.clear();
      index.starts.clear();
    }
    // Names equal but for case come in byte order, as the other lookups
    // meet them in their sorted listings.
    const std::string& names = index.names;
    std::sort(index.starts.begin(), index.starts.end(), [&names](std::uint32_t a, std::uint32_t b) {
      const std::string_view x = NameAt(names, a);
      const std::string_view y = NameAt(names, b);
      if (LessIgnoringCase(x, y)) return true;
      return !LessIgnoringCase(y, x) && x < y;
    });
    index.names.shrink_to_fit();
    index.starts.shrink_to_fit();
  }
  return folders_.emplace(folder, std::move(index)).first->second;
}

std::vector<std::uint32_t>::const_iterator FileLookup::FolderIndex::FirstNamed(
    std::string_view name) const {
  return std::lower_bound(starts.begin(), starts.end(), name,
                          [this](std::uint32_t start, std::string_view key) {
                            return LessIgnoringCase(NameAt(names, start), key);
                          });
}

std::optional<std::string> FileLookup::ResolveMiss(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto full_walk = [&]() {
    auto list = [this](const std::string& folder) -> const std::vector<std::string>& {
      return Listing(folder);
    };
    return ResolveWith(path, kAnyEntry, list);
  };
  if (HasWildcard(last)) return full_walk();

  const std::string folder =
      slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  const FolderIndex& index = Folder(folder);
  if (!index.exists) return std::nullopt;
  const std::string& names = index.names;
  for (auto it = index.FirstNamed(last);
       it != index.starts.end() && EqualsIgnoreCaseAscii(NameAt(names, *it), last); ++it) {
    const std::string candidate = index.prefix + std::string(NameAt(names, *it));
    if (Accepts(candidate, true, kAnyEntry)) return candidate;
  }
  // Another folder differing only in case may hold the name: rare enough to
  // walk the whole path for.
  if (!index.exact) return full_walk();
  return std::nullopt;
}

FileLookup::~FileLookup() { CloseFolders(); }

std::optional<std::uint64_t> FileLookup::Size(const std::string& path) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  SizeAnswer& answer = sizes_[std::hash<std::string>{}(path) % sizes_.size()];
  if (answer.known && answer.path == path) return answer.size;
  answer.size = LookUpSize(path);
  answer.path = path;
  answer.known = true;
  return answer.size;
}

std::optional<std::uint64_t> FileLookup::LookUpSize(const std::string& path) {
  if (HoldsNul(path)) return std::nullopt;
  struct stat info {};
  bool found = false;
  OpenFolder* folder = nullptr;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    found = StatPath(path, &info);
  } else {
    folder = &OpenFolderOf(std::string_view(path.data(), slash));
    const std::string_view name = std::string_view(path).substr(slash + 1);
    // A folder listed in full answers at once for a name it does not hold.
    const FolderIndex* listed = folder->listed;
    if (listed != nullptr && listed->exact && !HasWildcard(name)) {
      const auto it = listed->FirstNamed(name);
      if (it == listed->starts.end() || !EqualsIgnoreCaseAscii(NameAt(listed->names, *it), name)) {
        return std::nullopt;
      }
    }
    found = StatIn(*folder, path, name, info);
  }
  if (!found) {
    const std::optional<std::string> real = ResolveMiss(path);
    if (folder != nullptr) {
      const auto it = folders_.find(folder->path);
      if (it != folders_.end()) folder->listed = &it->second;
    }
    if (!real || !StatPath(*real, &info)) return std::nullopt;
  }
  return S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
}

bool FileLookup::StatExact(const std::string& path, struct stat& info) {
  const auto slash = path.rfind('/');
  if (HoldsNul(path) || slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
    return StatPath(path, &info);
  }
  return StatIn(OpenFolderOf(std::string_view(path.data(), slash)), path,
                std::string_view(path).substr(slash + 1), info);
}

bool FileLookup::StatIn(const OpenFolder& folder, const std::string& path, std::string_view name,
                        struct stat& info) {
  // `name` ends `path`, so it ends where a C string must.
  return folder.fd >= 0 ? ::fstatat(folder.fd, name.data(), &info, 0) == 0 : StatPath(path, &info);
}

FileLookup::OpenFolder& FileLookup::OpenFolderOf(std::string_view folder) {
  for (OpenFolder& open : open_folders_) {
    if (!open.path.empty() && open.path == folder) return open;
  }
  OpenFolder& slot = open_folders_[next_folder_];
  next_folder_ = (next_folder_ + 1) % open_folders_.size();
  if (slot.fd >= 0) ::close(slot.fd);
  slot.path.assign(folder);
  slot.fd = ::open(slot.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  slot.listed = nullptr;
  return slot;
}

void FileLookup::CloseFolders() {
  for (OpenFolder& folder : open_folders_) {
    if (folder.fd >= 0) ::close(folder.fd);
    folder = OpenFolder{};
  }
  next_folder_ = 0;
}

void FileLookup::Forget() {
  listings_.clear();
  folders_.clear();
  for (SizeAnswer& answer : sizes_) answer.known = false;
  // A folder may have been made where none was.
  CloseFolders();
}

const std::vector<std::string>& FileLookup::Listing(const std::string& folder) {
  auto it = listings_.find(folder);
  if (it == listings_.end()) it = listings_.emplace(folder, SortedNames(folder)).first;
  return it->second;
}

bool FileExists(const std::string& path) { return ResolveExisting(path).has_value(); }

bool FolderExists(const std::string& path) {
  if (IsFolderPath(path)) return true;
  return ResolveUncached(WithoutTrailingSlashes(path), kFolderName).has_value();
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  FileLookup lookup;
  return lookup.Size(path);
}

std::string ReadWholeFile(const std::string& path) {
  Result<std::string> contents = ReadFile(path);
  return contents ? std::move(contents).value() : std::string();
}

namespace {

/// Opens `path` for reading when it is a regular file once links are
/// followed; a FIFO or a device is refused before a read could block or run
/// on for ever. -1 with errno set otherwise (EINVAL for "not regular").
int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Error TooLargeError(const std::string& path, std::uint64_t size, std::uint64_t max_bytes) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  const std::string limit = max_bytes % kMegabyte == 0
                                ? std::to_string(max_bytes / kMegabyte) + " MB"
                                : std::to_string(max_bytes) + " bytes";
  return Error{path + " is too large to check",
               std::to_string(size) + " bytes, over the limit of " + limit};
}

Result<FileContents> ReadFileWithIdentity(const std::string& path, std::uint64_t max_bytes) {
  if (HoldsNul(path)) return SystemError("cannot read", path, ENOENT);
  int fd = OpenRegularFile(path);
  int open_error = errno;
  if (fd < 0 && (open_error == ENOENT || open_error == ENOTDIR)) {
    if (auto existing = ResolveUncached(path, kExactName)) {
      fd = OpenRegularFile(*existing);
      open_error = errno;
    }
  }
  if (fd < 0) {
    if (open_error == EINVAL) return Error{path + " is not a regular file", {}};
    return SystemError("cannot read", path, open_error);
  }
  FileContents read;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return SystemError("cannot read", path, error);
  }
  read.identity = FileIdentity::Of(info);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  if (size > max_bytes) {
    ::close(fd);
    return TooLargeError(path, size, max_bytes);
  }
  // Room for the whole file at once: growing by doubling would hold a
  // large page up to three times over while it is copied.
  read.bytes.reserve(static_cast<std::size_t>(size));
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return SystemError("cannot read", path, error);
    }
    // A file that grows while it is read is held to the limit all the same.
    if (read.bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      ::close(fd);
      return TooLargeError(path, read.bytes.size() + static_cast<std::size_t>(got), max_bytes);
    }
    read.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return read;
}

Result<std::string> ReadFile(const std::string& path, std::uint64_t max_bytes) {
  Result<FileContents> read = ReadFileWithIdentity(path, max_bytes);
  if (!read) return read.error();
  return std::move(read->bytes);
}

Status MakePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full.back() != '/') full += '/';
  // An absolute path starts at the root; a relative one's first folder is
  // made like any other, as mkdir -p does.
  const std::string::size_type first = full.front() == '/' ? 0 : std::string::npos;
  for (auto slash = full.find('/', first == 0 ? 1 : 0); slash != std::string::npos;
       slash = full.find('/', slash + 1)) {
    const std::string folder = full.substr(0, slash);
    if (FolderExists(folder)) continue;
    const std::string target = TargetPath(folder);
    if (::mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) {
      return SystemError("cannot create the folder", target, errno);
    }
  }
  if (!FolderExists(full))
    return Error{"cannot create the folder " + path, "a file stands in the way"};
  return {};
}

Status WriteFile(const std::string& path, std::string_view contents) {
  const std::string target = TargetPath(path);
  FileHandle file = OpenFile(target, "wb");
  if (!file) return SystemError("cannot create", path, errno);
  if (std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size() ||
      std::fflush(file.get()) != 0) {
    return SystemError("cannot write", path, errno);
  }
  if (std::fclose(file.release()) != 0) return SystemError("cannot close", path, errno);
  return {};
}

Status CopyFile(const std::string& from, const std::string& to) {
  Result<std::string> contents = ReadFile(from);
  if (!contents) return contents.error();
  return WriteFile(to, *contents);
}

Status RemoveFile(const std::string& path) {
  if (path.empty()) return {};
  if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return {};
  return SystemError("cannot remove", path, errno);
}

std::string LandingPath(const std::string& path) {
  if (path.empty()) return path;
  std::vector<std::string> listing;
  auto list = [&listing](const std::string& folder) -> const std::vector<std::string>& {
    listing = SortedNames(folder);
    return listing;
  };
  const Walk walk = WalkPath(path, kExactName, list);
  if (walk.matched == walk.segments.size()) return walk.found;
  std::string landing = walk.found;
  if (walk.matched > 0 && !landing.ends_with('/')) landing += '/';
  for (std::size_t i = walk.matched; i < walk.segments.size(); ++i) {
    landing += walk.segments[i];
    if (i + 1 < walk.segments.size()) landing += '/';
  }
  return landing;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return StatPath(a, &first) && StatPath(b, &second) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool IsWritableFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::string real = WithoutTrailingSlashes(folder);
  if (!IsFolderPath(real)) {
    const std::optional<std::string> found = ResolveUncached(real, kFolderName);
    if (!found) return false;
    real = *found;
  }
  // Permission bits do not tell (root, read-only mounts, ACLs): try it.
  std::string probe = (real == "/" ? std::string() : real) + "/.quorvel-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::vector<TextLine> SplitLines(std::string_view contents) {
  std::vector<TextLine> lines;
  ForEachLine(contents, [&lines](const TextLine& line) { lines.push_back(line); });
  return lines;
}

}  // namespace quorvel
