/*
 * Turns the paths given on a command line into the pages a run checks, sorted and each listed
 * once, with a distinct name for each page's log. DiscoverPages resolves every path; folders are
 * walked by WalkFolder, which keeps only files that IsPageName accepts. Every path goes through
 * FullPath, so one file reached in two ways compares equal. A name is the path below the site
 * root, else below the folder given, else FileTitle's result, and on a clash it falls back to the
 * full path.
 */
#include "cli/page_discovery.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

bool EndsWithIgnoreCase(const std::string& name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         EqualsIgnoreCaseAscii(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

/// `path` below `folder`, or empty when it is not below it.
std::string Below(const std::string& path, const std::string& folder) {
  // An empty site root gives an empty name here, so the caller falls through to the next choice.
  if (folder.empty()) return {};
  // The trailing '/' stops partial matches: with folder "/site", "/site/a/b.htm" gives "a/b.htm",
  // but "/sitemap.htm" gives nothing.
  const std::string prefix = folder == "/" ? folder : folder + '/';
  return path.starts_with(prefix) ? path.substr(prefix.size()) : std::string();
}

void WalkFolder(const std::string& folder, const std::string& skip_folder,
                std::vector<std::string>& found) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // Any error ends the walk quietly and keeps the pages already found.
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    std::error_code type_ec;
    if (entry.is_directory(type_ec)) {
      // The walk does not follow links to folders; hidden folders and the
      // run's own logs are not part of the site.
      if (name.starts_with('.') || entry.path().string() == skip_folder) {
        // This must come before the next increment, and it only stops the walk from going into
        // this one folder.
        it.disable_recursion_pending();
      }
      continue;
    }
    if (IsPageName(name) && entry.is_regular_file(type_ec)) found.push_back(entry.path().string());
  }
}

}  // namespace

bool IsPageName(const std::string& name) {
  return EndsWithIgnoreCase(name, ".htm") || EndsWithIgnoreCase(name, ".html") ||
         EndsWithIgnoreCase(name, ".shtml") || EndsWithIgnoreCase(name, ".xhtml");
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::string full = fs::absolute(path, ec).lexically_normal().string();
  // If the path cannot be made absolute, it is kept as given.
  if (ec) full = path;
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

bool DiscoverPages(const std::vector<std::string>& paths, const std::string& site_root,
                   const std::string& skip_folder, Discovery* discovery, std::string* err) {
  struct Found {
    std::string path;
    std::string base;  ///< the folder given, or the page's own folder
  };
  std::vector<Found> found;
  std::size_t folders = 0;
  for (const std::string& given : paths) {
    // Paths name their files as a case-blind server would; so may the user.
    const auto existing = ResolveExisting(given);
    if (!existing) {
      *err = "no such page or folder: " + given;
      return false;
    }
    const std::string full = FullPath(*existing);
    if (FolderExists(*existing)) {
      ++folders;
      // Set for every folder, then cleared below unless that folder was the only path.
      discovery->only_folder = full;
      std::vector<std::string> pages;
      WalkFolder(full, skip_folder, pages);
      for (std::string& page : pages) found.push_back({FullPath(page), full});
    } else {
      found.push_back({full, FolderOf(full)});
    }
  }
  if (paths.size() != 1 || folders != 1) discovery->only_folder.clear();
  discovery->single_page = paths.size() == 1 && folders == 0;

  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.path < b.path; });
  // The sort puts equal paths next to each other, so this drops a page that was named directly and
  // also found in a folder.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Found& a, const Found& b) { return a.path == b.path; }),
              found.end());
  if (found.empty()) {
    *err = "no pages found in " + paths.front();
    return false;
  }
  std::set<std::string> names;
  for (const Found& page : found) {
    std::string base = page.base;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Tried in order: below the site root, below the base folder, then the file title alone.
    std::string name = Below(page.path, site_root);
    if (name.empty()) name = Below(page.path, base);
    if (name.empty()) name = FileTitle(page.path);
    // Pages from different folders may share a name; their logs may not.
    if (!names.insert(name).second) {
      // Drops the leading '/' of the absolute path, so "/srv/a/index.htm" becomes
      // "srv/a/index.htm".
      name = page.path.substr(1);
      names.insert(name);
    }
    discovery->pages.push_back({page.path, name});
  }
  return true;
}

}  // namespace quorvel::cli
