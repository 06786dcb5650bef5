#include "run/page_discovery.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "foundation/file_system.h"
#include "foundation/folder_listing.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"

namespace quorvel::run {

namespace fs = std::filesystem;

namespace {

bool EndsWithIgnoreCase(const std::string& name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         EqualsIgnoreCaseAscii(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

/// `path` below `folder`, or empty when it is not below it.
std::string Below(const std::string& path, const std::string& folder) {
  if (folder.empty()) return {};
  const std::string prefix = folder == "/" ? folder : folder + '/';
  return path.starts_with(prefix) ? path.substr(prefix.size()) : std::string();
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? folder + name : folder + '/' + name;
}

/// What a walk gives: a page, or a folder it could not list.
struct Walked {
  std::string path;
  std::optional<Error> error;
};

/// Where `path` really is; the path itself when that cannot be told.
std::string RealOrAsIs(const std::string& path) { return RealLocation(path).value_or(path); }

/// Whether the globs of `left_out` match an entry, named `name`, whose path
/// below the naming base is `below`.
bool MatchesGlob(const LeftOut& left_out, const std::string& name, const std::string& below) {
  for (std::string_view glob : left_out.globs) {
    while (glob.starts_with('/')) glob.remove_prefix(1);
    while (glob.ends_with('/')) glob.remove_suffix(1);
    if (glob.empty()) continue;
    const std::string& subject = glob.find('/') == std::string_view::npos ? name : below;
    if (::fnmatch(std::string(glob).c_str(), subject.c_str(), 0) == 0) return true;
  }
  return false;
}

/// Walks a folder's pages depth first, each folder's entries in byte order
/// of their names with a '/' after a folder's: that visits the pages in
/// the byte order of their full paths without gathering them first. The
/// folders entered are never links, so each one's real place is its
/// parent's and its name. Paths below `name_base` are what globs with a
/// '/' match.
class FolderWalk final {
 public:
  /// `real_root`: where a link named as a page must lead; the log folder of
  /// `left_out` is left out wherever a link puts it.
  FolderWalk(const std::string& folder, const std::string& real_root, const LeftOut& left_out,
             std::string name_base)
      : real_root_(real_root),
        real_skip_(RealOrAsIs(left_out.folder)),
        left_out_(left_out),
        name_base_(std::move(name_base)) {
    Enter(folder, RealOrAsIs(folder));
  }

  /// The next page, or the next folder that could not be listed; nullopt
  /// after the last.
  std::optional<Walked> Next() {
    if (unlisted_) return std::exchange(unlisted_, std::nullopt);
    while (!open_.empty()) {
      Folder& folder = open_.back();
      if (folder.next == folder.entries.size()) {
        open_.pop_back();
        continue;
      }
      const Entry entry = std::move(folder.entries[folder.next++]);
      const std::string path = Join(folder.path, entry.key);
      if (!entry.folder) return Walked{path, std::nullopt};
      // The key ends in '/'.
      const std::string name = entry.key.substr(0, entry.key.size() - 1);
      Enter(path.substr(0, path.size() - 1), Join(folder.real, name));
      if (unlisted_) return std::exchange(unlisted_, std::nullopt);
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    std::string key;  ///< the name, with a '/' after a folder's
    bool folder = false;
  };
  struct Folder {
    std::string path;
    std::string real;
    std::vector<Entry> entries;
    std::size_t next = 0;
  };

  /// A link named as a page is one when it leads to a regular file inside
  /// the site; a page rewritten through it would otherwise be a file
  /// anywhere the link's maker chose.
  bool LinkIsPage(const std::string& full) const {
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const std::optional<std::string> real = RealLocation(full);
    return real && IsWithinFolder(*real, real_root_);
  }

  void Enter(const std::string& path, const std::string& real) {
    Folder folder{path, real, {}, 0};
    const Status listed = VisitFolderTyped(path, [&](std::string_view entry, ListedType type) {
      const std::string name(entry);
      // The listing tells most entries apart: only links and entries of
      // file systems that cannot tell are looked at.
      if (type == ListedType::kOther) return;
      const bool listed_file = type == ListedType::kFile;
      if ((listed_file || type == ListedType::kLink) && !IsPageName(name)) return;
      const std::string full = Join(path, name);
      if (!left_out_.globs.empty() && MatchesGlob(left_out_, name, Below(full, name_base_))) {
        return;
      }
      if (listed_file) {
        folder.entries.push_back({name, false});
        return;
      }
      struct stat link_info {};
      if (type == ListedType::kFolder) {
        link_info.st_mode = S_IFDIR;
      } else if (::lstat(full.c_str(), &link_info) != 0) {
        return;
      }
      const bool is_folder = S_ISDIR(link_info.st_mode);
      if (is_folder) {
        // Hidden folders and the run's own logs are not part of the site.
        if (!name.starts_with('.') && Join(real, name) != real_skip_) {
          folder.entries.push_back({name + '/', true});
        }
        return;
      }
      if (!IsPageName(name)) return;
      // A link to a folder is not followed.
      const bool page = S_ISLNK(link_info.st_mode) ? LinkIsPage(full) : S_ISREG(link_info.st_mode);
      if (page) folder.entries.push_back({name, false});
    });
    // A folder that cannot be listed is told, not passed over.
    if (!listed) {
      unlisted_ = Walked{path, Rephrase("cannot list the folder " + path, listed.error())};
      return;
    }
    std::sort(folder.entries.begin(), folder.entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    open_.push_back(std::move(folder));
  }

  std::string real_root_;
  std::string real_skip_;
  const LeftOut& left_out_;
  std::string name_base_;
  std::vector<Folder> open_;
  std::optional<Walked> unlisted_;
};

/// The name a SitePage from the walk gets below `name_base`: a folder that
/// could not be listed has a '/' after it.
SitePage PageOf(Walked walked, const std::string& name_base) {
  std::string name = Below(walked.path, name_base);
  if (name.empty()) name = FileTitle(walked.path);
  if (walked.error) name += '/';
  return SitePage{std::move(walked.path), std::move(name), std::move(walked.error)};
}

/// The pages below one folder, named below `name_base`, as the walk finds them.
class WalkedPages final : public PageSource {
 public:
  WalkedPages(const std::string& folder, std::string name_base, const std::string& real_root,
              const LeftOut& left_out)
      : left_out_(left_out),
        walk_(folder, real_root, left_out_, name_base),
        name_base_(std::move(name_base)) {}

  std::optional<SitePage> Next() override {
    std::optional<Walked> walked = walk_.Next();
    if (!walked) return std::nullopt;
    return PageOf(std::move(*walked), name_base_);
  }

 private:
  // The walk keeps a reference: the source owns what it leaves out.
  LeftOut left_out_;
  FolderWalk walk_;
  std::string name_base_;
};

}  // namespace

bool IsPageName(const std::string& name) {
  return EndsWithIgnoreCase(name, ".htm") || EndsWithIgnoreCase(name, ".html") ||
         EndsWithIgnoreCase(name, ".shtml") || EndsWithIgnoreCase(name, ".xhtml");
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::string full = fs::absolute(path, ec).lexically_normal().string();
  if (ec) full = path;
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

Result<Discovery> DiscoverPages(const std::vector<std::string>& paths, const std::string& site_root,
                                const LeftOut& left_out, bool walk_as_asked) {
  Discovery discovery;
  const Error none_found{"no pages found in " + paths.front(), {}};
  struct Given {
    std::string full;
    bool folder = false;
  };
  std::vector<Given> given;
  for (const std::string& path : paths) {
    // Paths name their files as a case-blind server would; so may the user.
    // "site/" names the folder "site", as in a shell.
    std::string_view bare = path;
    while (bare.size() > 1 && bare.back() == '/') bare.remove_suffix(1);
    const auto existing = ResolveExisting(std::string(bare));
    if (!existing) return Error{"no such page or folder: " + path, {}};
    given.push_back({FullPath(*existing), FolderExists(*existing)});
    (given.back().folder ? discovery.given.folders : discovery.given.pages)
        .push_back(given.back().full);
  }
  discovery.single_page = given.size() == 1 && !given.front().folder;
  discovery.only_folder = given.size() == 1 && given.front().folder ? given.front().full : "";

  // One folder inside the site root (or with none) names every page below
  // one base, so no two names can clash: its pages can be walked as they are
  // asked for.
  if (walk_as_asked && given.size() == 1 && given.front().folder) {
    const std::string& folder = given.front().full;
    const bool inside_root =
        site_root.empty() || folder == site_root || !Below(folder, site_root).empty();
    if (inside_root) {
      const std::string& base = site_root.empty() ? folder : site_root;
      auto pages = std::make_unique<WalkedPages>(folder, base, RealOrAsIs(base), left_out);
      // Only the first page is looked for now, to tell an empty folder.
      std::optional<SitePage> first = pages->Next();
      if (!first) return none_found;
      struct Ahead final : PageSource {
        std::optional<SitePage> first;
        std::unique_ptr<PageSource> rest;
        std::optional<SitePage> Next() override {
          if (first) return std::exchange(first, std::nullopt);
          return rest->Next();
        }
      };
      auto ahead = std::make_unique<Ahead>();
      ahead->first = std::move(first);
      ahead->rest = std::move(pages);
      discovery.pages = std::move(ahead);
      return discovery;
    }
  }

  struct Found {
    std::string path;
    std::string base;  ///< the folder given, or the page's own folder
    std::optional<Error> error;
  };
  std::vector<Found> found;
  for (const Given& path : given) {
    if (path.folder) {
      const bool inside_root =
          !site_root.empty() && (path.full == site_root || !Below(path.full, site_root).empty());
      FolderWalk walk(path.full, RealOrAsIs(site_root.empty() ? path.full : site_root), left_out,
                      inside_root ? site_root : path.full);
      while (std::optional<Walked> walked = walk.Next()) {
        found.push_back({std::move(walked->path), path.full, std::move(walked->error)});
      }
    } else {
      found.push_back({path.full, FolderOf(path.full), std::nullopt});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.path < b.path; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Found& a, const Found& b) { return a.path == b.path; }),
              found.end());
  if (found.empty()) return none_found;
  std::set<std::string> names;
  std::vector<SitePage> pages;
  for (const Found& page : found) {
    std::string base = page.base;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string name = Below(page.path, site_root);
    if (name.empty()) name = Below(page.path, base);
    if (name.empty()) name = FileTitle(page.path);
    if (page.error) name += '/';
    // Pages from different folders may share a name; their logs may not.
    if (!names.insert(name).second) {
      name = page.path.substr(1) + (page.error ? "/" : "");
      names.insert(name);
    }
    pages.push_back({page.path, name, page.error});
  }
  discovery.pages = std::make_unique<ListedPages>(std::move(pages));
  return discovery;
}

}  // namespace quorvel::run
