#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "checker/run_options.h"
#include "foundation/settings_store.h"
#include "settings/auto_repair_rules.h"

namespace quorvel {

/// Everything the desktop program keeps between sessions, as one value:
/// the run options, the log options, the recent pages, the AutoRepair rules
/// and the folders its file dialogs last opened. Loaded and saved through
/// the option table, so a new saved option is one row there.
struct DesktopOptions {
  /// The options of a run, size limits included; `run.log_file` follows
  /// the log folder and form.
  RunOptions run;
  std::string template_editor;
  bool remove_log = false;
  bool send_to_trash = false;

  /// Where the page, template editor and viewer dialogs last opened.
  std::string page_folder;
  std::string editor_folder;
  std::string viewer_folder;
  /// The results window's size; 0 until it was first closed.
  int results_width = 0;
  int results_height = 0;
  /// The results list's header as it saved itself (base64); empty until the
  /// results window was first closed.
  std::string results_columns;

  /// Full paths, the most recent first; at most kMaxRecentPages are kept.
  std::vector<std::string> recent_pages;
  /// The rules that choose a template for a broken link, in the store's order.
  std::vector<AutoRepairRule> auto_repair_rules;

  bool operator==(const DesktopOptions&) const = default;
};

/// A yes/no option, in whichever part of DesktopOptions keeps it.
using FlagField = std::variant<bool RunOptions::*, bool DesktopOptions::*>;
/// A text option, in whichever part of DesktopOptions keeps it.
using TextField = std::variant<std::string RunOptions::*, std::string DesktopOptions::*>;

bool& ValueIn(DesktopOptions& options, FlagField field);
std::string& ValueIn(DesktopOptions& options, TextField field);

inline constexpr int kMaxRecentPages = 10;

/// The defaults that depend on where the program runs and for whom.
struct OptionFolders {
  /// The first-start log folder: each program has its own.
  std::string log_folder;
  /// Where the page dialog opens on the first start.
  std::string home_folder;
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

}  // namespace quorvel
