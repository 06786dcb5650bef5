#pragma once

#include <string>
#include <vector>

namespace quorvel::cli {

/// One page a run checks.
struct SitePage {
  /// The full, normalized path.
  std::string path;
  /// The path below the site root (or below the folder it was found in), as
  /// the page's log and the reports name it.
  std::string name;
};

/// What the paths of a command line name.
struct Discovery {
  /// Sorted by path, each page once.
  std::vector<SitePage> pages;
  /// The one folder given, when it is the only path: the site root by default.
  std::string only_folder;
  /// True when the paths were one page, which keeps the one-page outputs.
  bool single_page = false;
};

/// True for the names of pages a folder's walk takes: ending in .htm, .html,
/// .shtml or .xhtml in any letter case.
bool IsPageName(const std::string& name);

/// Turns pages and folders into the pages to check. A folder gives every
/// page below it; hidden folders, links to folders and `skip_folder` (the
/// run's own log folder) are left out. `site_root` (full path, may be empty)
/// names pages below it. false + `err` when a path does not exist.
bool DiscoverPages(const std::vector<std::string>& paths, const std::string& site_root,
                   const std::string& skip_folder, Discovery* discovery, std::string* err);

/// `path` made absolute and normalized, with no trailing '/'.
std::string FullPath(const std::string& path);

}  // namespace quorvel::cli
