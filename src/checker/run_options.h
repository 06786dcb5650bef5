#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/shell.h"

namespace quorvel {

/// One row of the size limit table: extension and maximum size as typed.
struct SizeLimit {
  std::string extension;
  std::string max_size;

  bool operator==(const SizeLimit&) const = default;
};

enum class BrokenLinkAction : int { kIgnore = 0, kAutoRepair = 1 };

/// What a run needs to know from the user's options.
struct RunOptions {
  bool opt_for_local = false;
  bool erase_empty_lines = false;
  bool layout = false;
  /// Check every link of a line, not only the first href and the first src.
  bool every_link = true;
  /// Ask the servers of web links whether the links work.
  bool check_web = false;
  /// A local link's '#name' must name an id or <a name> of its target page.
  bool check_anchors = false;
  /// Warn when a link finds its target only by ignoring letter case.
  bool strict_case = false;
  /// The folder a link starting with '/' is resolved against; empty means
  /// the page's own folder.
  std::string site_root;
  /// The deployed site's address: links below it are checked as files below
  /// the site root (SiteLinkAsLocal). Empty: none.
  std::string site_url;
  BrokenLinkAction action_bl = BrokenLinkAction::kIgnore;
  bool web_log = false;
  /// False: no log (nor a site's index) is written, and no viewer shown.
  bool write_log = true;
  std::string log_file;
  std::string log_folder;
  /// An empty viewer means the default one.
  std::string default_viewer = kDefaultViewer;
  bool show_log = false;
  std::vector<SizeLimit> ext_max_sizes;
  /// Pages and the targets whose anchors are read may be no larger: a run
  /// holds a page in memory, so this bounds what one page can cost.
  std::uint64_t max_page_bytes = kDefaultMaxPageBytes;

  static constexpr std::uint64_t kDefaultMaxPageBytes = 64 * 1024 * 1024;

  bool operator==(const RunOptions&) const = default;
};

/// The log file a run writes into `log_folder` for the chosen form.
std::string LogFileFor(const std::string& log_folder, bool web_log);

}  // namespace quorvel
