#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "run/run_writes.h"

namespace quorvel::run {

/// One page a run checks.
struct SitePage {
  /// The full, normalized path.
  std::string path;
  /// The path below the site root (or below the folder it was found in), as
  /// the page's log and the reports name it.
  std::string name;
  /// Set for a folder of the walk that could not be listed, named by
  /// `path` and `name` (with a '/' after it): its pages are unknown.
  std::optional<Error> error = std::nullopt;
};

/// The pages of a run, handed out one at a time in order of their paths,
/// each page once. A single folder is walked as the pages are asked for, so
/// a site of any size costs memory only for the folders open along the way.
class PageSource {
 public:
  virtual ~PageSource() = default;
  /// The next page, or nullopt after the last.
  virtual std::optional<SitePage> Next() = 0;
};

/// Pages gathered and named up front, handed out in the order given.
class ListedPages final : public PageSource {
 public:
  explicit ListedPages(std::vector<SitePage> pages) : pages_(std::move(pages)) {}
  std::optional<SitePage> Next() override {
    if (next_ == pages_.size()) return std::nullopt;
    return std::move(pages_[next_++]);
  }

 private:
  std::vector<SitePage> pages_;
  std::size_t next_ = 0;
};

/// What the paths of a command line name.
struct Discovery {
  std::unique_ptr<PageSource> pages;
  /// The one folder given, when it is the only path: the site root by default.
  std::string only_folder;
  /// True when the paths were one page, which keeps the one-page outputs.
  bool single_page = false;
  /// The pages and folders given, as full paths.
  RunReads given;
};

/// True for the names of pages a folder's walk takes: ending in .htm, .html,
/// .shtml or .xhtml in any letter case.
bool IsPageName(const std::string& name);

/// What the walk of a folder leaves out besides hidden folders and links to
/// folders.
struct LeftOut {
  /// A folder left out whole (full path): the run's own log folder.
  std::string folder;
  /// Shell globs (fnmatch, where '*' also matches '/'): one without '/'
  /// matches the name of a page or folder, one with '/' its path below the
  /// site root, or below the folder walked when there is no root. Outer
  /// '/'s are ignored. A folder matched is left out with all below it.
  std::vector<std::string> globs;
};

/// Turns pages and folders into the pages to check. A folder gives every
/// Turns pages and folders into the pages to check. A folder gives every
/// page below it but those `left_out` (the run's own log folder is left out
/// wherever a link puts it); hidden folders and links to folders are left
/// out, and a link named as a page is taken only when it leads to a regular
/// file inside the site root (`site_root`, else the folder walked), once
/// every link is followed: a link out of the site is no page of it. Pages
/// named are always checked. A folder that cannot be listed comes as a
/// SitePage with its error. `site_root` (full path, may be empty) names
/// pages below it. `walk_as_asked` lets a single folder be walked as its
/// pages are asked for; a run that may create pages (repairs) gathers them
/// first, so it never checks what it made. Fails when a path does not exist
/// or no page is found.
Result<Discovery> DiscoverPages(const std::vector<std::string>& paths, const std::string& site_root,
                                const LeftOut& left_out, bool walk_as_asked);

/// `path` made absolute and normalized, with no trailing '/'.
std::string FullPath(const std::string& path);

}  // namespace quorvel::run
