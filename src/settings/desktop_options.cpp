/*
 * Loads and saves DesktopOptions by walking the option table. Each table row that has a stored
 * value is read from, or written to, its section and key through SetFromStoredText and StoredText.
 * The lists (recent pages, size limits and AutoRepair rules) come after the rows, each under its
 * own section. ValueIn returns a reference to a flag or text option, whether it lives in
 * DesktopOptions itself or in its RunOptions.
 */
#include "settings/desktop_options.h"

#include <algorithm>
#include <string>
#include <variant>

#include "foundation/text_utils.h"
#include "settings/option_table.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

/// Calls `act` for each option kept under a key of its own, in the order
/// they are saved.
template <typename Act>
void ForEachStoredValue(Act act) {
  for (const Option& option : OptionTable()) {
    if (option.IsStoredValue()) act(option);
  }
}

template <typename T>
T& ValueOf(DesktopOptions& options, std::variant<T RunOptions::*, T DesktopOptions::*> field) {
  // A RunOptions member is reached through `options.run`; otherwise the variant holds a
  // DesktopOptions member.
  if (const auto* member = std::get_if<T RunOptions::*>(&field)) return options.run.**member;
  return options.*std::get<T DesktopOptions::*>(field);
}

}  // namespace

bool& ValueIn(DesktopOptions& options, FlagField field) { return ValueOf(options, field); }

std::string& ValueIn(DesktopOptions& options, TextField field) { return ValueOf(options, field); }

DesktopOptions LoadDesktopOptions(const SettingsStore& store, const OptionFolders& folders) {
  DesktopOptions options;
  ForEachStoredValue([&](const Option& option) {
    // An absent key takes the row's first-start default, which for the log and page folders comes
    // from `folders`.
    const std::string text = store.GetSetting(std::string(option.section), std::string(option.key),
                                              DefaultText(option, folders));
    SetFromStoredText(options, option, text);
  });
  // Recent pages are kept under the keys "1" to "10". Empty ones are skipped, so any gaps close
  // up.
  for (int key = 1; key <= kMaxRecentPages; ++key) {
    std::string page = store.GetSetting(settings::kRecentFiles, std::to_string(key));
    if (!page.empty()) options.recent_pages.push_back(std::move(page));
  }
  for (const auto& [extension, max_size] : store.GetAllSettings(settings::kObjectsSizes)) {
    options.run.ext_max_sizes.push_back({extension, max_size});
  }
  options.auto_repair_rules = LoadAutoRepairRules(store);
  // Worked out last, once log_folder and web_log hold their loaded values; the log file itself is
  // not read from the store.
  options.run.log_file = LogFileFor(options.run.log_folder, options.run.web_log);
  return options;
}

std::vector<Error> SaveDesktopOptions(SettingsStore& store, const DesktopOptions& options,
                                      const SaveStep& step) {
  using namespace settings;
  std::vector<Error> failures;
  const auto save = [&](const std::string& section, const std::string& key,
                        const std::string& value) {
    if (!store.SaveSetting(section, key, value)) failures.push_back(SaveError(section, key));
  };
  const auto report = [&step](const std::string& key, int percent) {
    if (step) step(key, percent);
  };
  // The options take the save from 15% to 80%, the lists to 95%.
  int count = 0;
  // A first pass counts the stored rows so that the percentages can be spread evenly over them.
  ForEachStoredValue([&count](const Option&) { ++count; });
  int done = 0;
  ForEachStoredValue([&](const Option& option) {
    const std::string key(option.key);
    report(key, -1);
    save(std::string(option.section), key, StoredText(options, option));
    // With 20 rows, the tenth (done 9) reports 15 + 65 * 9 / 19 = 45 and the last reports 80.
    // max(count - 1, 1) avoids a division by zero when there is a single row.
    report(key, 15 + (80 - 15) * done / std::max(count - 1, 1));
    ++done;
  });
  if (!options.recent_pages.empty()) {
    report(kRecentFiles, -1);
    // Only the first kMaxRecentPages pages are written, under the keys from "1" on.
    for (std::size_t i = 0; i < options.recent_pages.size() && i < kMaxRecentPages; ++i) {
      save(kRecentFiles, std::to_string(i + 1), options.recent_pages[i]);
    }
    report(kRecentFiles, 85);
  }
  if (!options.run.ext_max_sizes.empty()) {
    report(kObjectsSizes, -1);
    for (const SizeLimit& limit : options.run.ext_max_sizes) {
      save(kObjectsSizes, TrimBlanks(limit.extension), TrimBlanks(limit.max_size));
    }
    report(kObjectsSizes, 90);
  }
  if (!options.auto_repair_rules.empty()) {
    report(kAutoRepair, -1);
    // No criteria are passed as removed, so stored rules that are absent from `options` stay in
    // the store.
    for (Error& failure : StoreAutoRepairRules(store, options.auto_repair_rules, {})) {
      failures.push_back(std::move(failure));
    }
    report(kAutoRepair, 95);
  }
  return failures;
}

}  // namespace quorvel
