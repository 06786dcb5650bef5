#include "settings/desktop_options.h"

#include <iterator>
#include <string>
#include <variant>

#include "foundation/text_utils.h"
#include "optimizer/optimization_run.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

/// Where a default that depends on the machine comes from.
enum class FolderDefault { kNone, kTemp, kApplication };

struct Field {
  const char* section;
  const char* key;
  std::variant<bool DesktopOptions::*, int DesktopOptions::*, std::string DesktopOptions::*,
               BrokenLinkAction DesktopOptions::*>
      member;
  const char* fallback;
  FolderDefault folder = FolderDefault::kNone;
};

using namespace settings;
using D = DesktopOptions;

// In the order the options are saved.
const Field kFields[] = {
    {kGeneral, kLastPath1, &D::page_folder, "", FolderDefault::kApplication},
    {kGeneral, kLastPath2, &D::editor_folder, "", FolderDefault::kApplication},
    {kGeneral, kLastPath3, &D::viewer_folder, "", FolderDefault::kApplication},
    {kOptions, kFillMode, &D::broken_links, "0"},
    {kOptions, kLayoutChecks, &D::layout, "0"},
    {kOptions, kOptimizeLocal, &D::opt_for_local, "0"},
    {kOptions, kEraseEmptyLines, &D::erase_empty_lines, "0"},
    {kOptions, kEveryLink, &D::every_link, "1"},
    {kOptions, kCheckAnchors, &D::check_anchors, "0"},
    {kOptions, kStrictCase, &D::strict_case, "0"},
    {kOptions, kCheckWeb, &D::check_web, "0"},
    {kOptions, kSiteRoot, &D::site_root, ""},
    {kOptions, kARDefEditor, &D::template_editor, quorvel::kDefaultViewer},
    {kOptions, kResultsWidth, &D::results_width, "0"},
    {kOptions, kResultsHeight, &D::results_height, "0"},
    {kLogFile, kLogFilePath, &D::log_folder, "", FolderDefault::kTemp},
    {kLogFile, settings::kDefaultViewer, &D::default_viewer, quorvel::kDefaultViewer},
    {kLogFile, kShowLog, &D::show_log, "0"},
    {kLogFile, kRemoveLog, &D::remove_log, "0"},
    {kLogFile, kSentToRecycleBin, &D::send_to_trash, "0"},
    {kLogFile, kHTMLLog, &D::html_log, "0"},
};

std::string Fallback(const Field& field, const OptionFolders& folders) {
  switch (field.folder) {
    case FolderDefault::kTemp:
      return folders.temp_folder;
    case FolderDefault::kApplication:
      return folders.application_folder;
    case FolderDefault::kNone:
      break;
  }
  return field.fallback;
}

struct Reader {
  DesktopOptions& options;
  const std::string& text;
  void operator()(bool D::*member) const { options.*member = ReadStoredNumber(text) != 0; }
  void operator()(int D::*member) const { options.*member = ReadStoredNumber(text); }
  void operator()(std::string D::*member) const { options.*member = text; }
  void operator()(BrokenLinkAction D::*member) const {
    // Anything but AutoRepair's number is Ignore.
    options.*member =
        ReadStoredNumber(text) == 1 ? BrokenLinkAction::kAutoRepair : BrokenLinkAction::kIgnore;
  }
};

struct Writer {
  const DesktopOptions& options;
  std::string operator()(bool D::*member) const { return options.*member ? "1" : "0"; }
  std::string operator()(int D::*member) const { return std::to_string(options.*member); }
  std::string operator()(std::string D::*member) const { return options.*member; }
  std::string operator()(BrokenLinkAction D::*member) const {
    return std::to_string(static_cast<int>(options.*member));
  }
};

}  // namespace

DesktopOptions LoadDesktopOptions(const SettingsStore& store, const OptionFolders& folders) {
  DesktopOptions options;
  for (const Field& field : kFields) {
    const std::string text = store.GetSetting(field.section, field.key, Fallback(field, folders));
    std::visit(Reader{options, text}, field.member);
  }
  for (int key = 1; key <= kMaxRecentPages; ++key) {
    std::string page = store.GetSetting(kRecentFiles, std::to_string(key));
    if (!page.empty()) options.recent_pages.push_back(std::move(page));
  }
  for (const auto& [extension, max_size] : store.GetAllSettings(kObjectsSizes)) {
    options.size_limits.push_back({extension, max_size});
  }
  options.auto_repair_rules = LoadAutoRepairRules(store);
  return options;
}

std::vector<Error> SaveDesktopOptions(SettingsStore& store, const DesktopOptions& options,
                                      const SaveStep& step) {
  std::vector<Error> failures;
  const auto save = [&](const char* section, const std::string& key, const std::string& value) {
    if (!store.SaveSetting(section, key, value)) failures.push_back(SaveError(section, key));
  };
  const auto report = [&step](const std::string& key, int percent) {
    if (step) step(key, percent);
  };
  // The fields take the save from 15% to 80%, the lists to 95%.
  constexpr int kFieldCount = static_cast<int>(std::size(kFields));
  for (int i = 0; i < kFieldCount; ++i) {
    const Field& field = kFields[i];
    report(field.key, -1);
    save(field.section, field.key, std::visit(Writer{options}, field.member));
    report(field.key, 15 + (80 - 15) * i / (kFieldCount - 1));
  }
  if (!options.recent_pages.empty()) {
    report(kRecentFiles, -1);
    for (std::size_t i = 0; i < options.recent_pages.size() && i < kMaxRecentPages; ++i) {
      save(kRecentFiles, std::to_string(i + 1), options.recent_pages[i]);
    }
    report(kRecentFiles, 85);
  }
  if (!options.size_limits.empty()) {
    report(kObjectsSizes, -1);
    for (const SizeLimit& limit : options.size_limits) {
      save(kObjectsSizes, TrimBlanks(limit.extension), TrimBlanks(limit.max_size));
    }
    report(kObjectsSizes, 90);
  }
  if (!options.auto_repair_rules.empty()) {
    report(kAutoRepair, -1);
    for (Error& failure : StoreAutoRepairRules(store, options.auto_repair_rules, {})) {
      failures.push_back(std::move(failure));
    }
    report(kAutoRepair, 95);
  }
  return failures;
}

RunOptions ToRunOptions(const DesktopOptions& options) {
  RunOptions run;
  run.action_bl = options.broken_links;
  run.layout = options.layout;
  run.every_link = options.every_link;
  run.check_anchors = options.check_anchors;
  run.strict_case = options.strict_case;
  run.check_web = options.check_web;
  run.site_root = options.site_root;
  run.opt_for_local = options.opt_for_local;
  run.erase_empty_lines = options.erase_empty_lines;
  run.log_folder = options.log_folder;
  run.default_viewer = options.default_viewer;
  run.show_log = options.show_log;
  run.web_log = options.html_log;
  run.ext_max_sizes = options.size_limits;
  run.log_file = LogFileFor(run.log_folder, run.web_log);
  return run;
}

}  // namespace quorvel
