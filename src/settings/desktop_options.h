#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/settings_store.h"
#include "optimizer/run_options.h"
#include "settings/auto_repair_rules.h"

namespace quorvel {

/// Everything the desktop program keeps between sessions, as one value:
/// the page and log options, the size limits, the recent pages, the
/// AutoRepair rules and the folders its file dialogs last opened. Loaded and saved through one
/// table of (section, key, default), so a new saved option is one line there.
struct DesktopOptions {
  BrokenLinkAction broken_links = BrokenLinkAction::kIgnore;
  bool layout = false;
  bool every_link = true;
  bool check_anchors = false;
  bool strict_case = false;
  bool check_web = false;
  std::string site_root;
  bool opt_for_local = false;
  bool erase_empty_lines = false;
  std::string template_editor;

  std::string log_folder;
  std::string default_viewer;
  bool show_log = false;
  bool remove_log = false;
  bool send_to_trash = false;
  bool html_log = false;

  /// Where the page, template editor and viewer dialogs last opened.
  std::string page_folder;
  std::string editor_folder;
  std::string viewer_folder;
  /// The results window's size; 0 until it was first closed.
  int results_width = 0;
  int results_height = 0;

  std::vector<SizeLimit> size_limits;
  /// Full paths, the most recent first; at most kMaxRecentPages are kept.
  std::vector<std::string> recent_pages;
  /// The rules that choose a template for a broken link, in the store's order.
  std::vector<AutoRepairRule> auto_repair_rules;

  bool operator==(const DesktopOptions&) const = default;
};

inline constexpr int kMaxRecentPages = 10;

/// The defaults that depend on where the program runs.
struct OptionFolders {
  /// The first-start log folder.
  std::string temp_folder;
  /// Where file dialogs open on the first start.
  std::string application_folder;
};

/// The options as stored; absent keys take their first-start defaults.
DesktopOptions LoadDesktopOptions(const SettingsStore& store, const OptionFolders& folders);

/// One step of a save: the key about to be written, or the percentage done
/// after it (`percent` >= 0).
using SaveStep = std::function<void(const std::string& key, int percent)>;

/// Writes every option. A failing write gives an error in the result and
/// the save goes on with the next. Size limits, recent pages and
/// AutoRepair rules are written when there are any.
std::vector<Error> SaveDesktopOptions(SettingsStore& store, const DesktopOptions& options,
                                      const SaveStep& step = {});

/// The run options these desktop options give; `log_file` follows the log
/// folder and form.
RunOptions ToRunOptions(const DesktopOptions& options);

}  // namespace quorvel
