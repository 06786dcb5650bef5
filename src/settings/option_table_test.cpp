/*
 * Checks that the option table still maps the sections, keys, first-start defaults and fields
 * users' saved settings were written with, and that loading from and saving to a store go through
 * the table one key per option. It also checks how OverlaySettingsStore lays one run's values over
 * the saved ones. The pinned list below is the reference the first two tests compare the table
 * against.
 */
#include "settings/option_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/memory_settings_store.h"
#include "settings/overlay_settings_store.h"
#include "settings/settings_catalogue.h"

namespace quorvel {
namespace {

// Users' saved settings hold these names and were written with these
// defaults: a change here loses what they saved.
struct Pinned {
  const char* section;
  const char* key;
  /// "<log>" and "<home>" stand for the program's and the user's folders.
  const char* fallback;
  // The member the key must load into, compared with the table's OptionField by variant equality,
  // so both the member's type and the member itself must match.
  OptionField field;
};

// Order matters: the first test pairs the i-th stored option of the table with the i-th entry
// here, so this list follows the table's save order.
const Pinned kPinned[] = {
    {"General", "LastPath1", "<home>", &DesktopOptions::page_folder},
    {"General", "LastPath2", "/usr/bin", &DesktopOptions::editor_folder},
    {"General", "LastPath3", "/usr/bin", &DesktopOptions::viewer_folder},
    {"Options", "FillMode", "0", &RunOptions::action_bl},
    {"Options", "LayoutChecks", "0", &RunOptions::layout},
    {"Options", "OptimizeLocal", "0", &RunOptions::opt_for_local},
    {"Options", "EraseEmptyLines", "0", &RunOptions::erase_empty_lines},
    {"Options", "EveryLink", "1", &RunOptions::every_link},
    {"Options", "CheckAnchors", "0", &RunOptions::check_anchors},
    {"Options", "StrictCase", "0", &RunOptions::strict_case},
    {"Options", "CheckWeb", "0", &RunOptions::check_web},
    {"Options", "SiteRoot", "", &RunOptions::site_root},
    {"Options", "ARDefEditor", "xdg-open", &DesktopOptions::template_editor},
    {"Options", "ResultsWidth", "0", &DesktopOptions::results_width},
    {"Options", "ResultsHeight", "0", &DesktopOptions::results_height},
    {"Options", "ResultsColumns", "", &DesktopOptions::results_columns},
    {"LogFile", "LogFilePath", "<log>", &RunOptions::log_folder},
    {"LogFile", "DefaultViewer", "xdg-open", &RunOptions::default_viewer},
    {"LogFile", "ShowLog", "0", &RunOptions::show_log},
    {"LogFile", "RemoveLog", "0", &DesktopOptions::remove_log},
    {"LogFile", "SentToRecycleBin", "0", &DesktopOptions::send_to_trash},
    {"LogFile", "HTMLLog", "0", &RunOptions::web_log},
};

// The placeholders are passed as the folders, so DefaultText yields "<log>" or "<home>" literally
// and can be compared with the pinned fallback text.
const OptionFolders kFolders{"<log>", "<home>"};

TEST(OptionTableTest, StoredKeysAndDefaultsArePinned) {
  // Only options with both a section and a key are counted; command-line-only options and
  // whole-section lists are skipped.
  std::vector<const Option*> stored;
  for (const Option& option : OptionTable()) {
    if (option.IsStoredValue()) stored.push_back(&option);
  }
  // ASSERT rather than EXPECT: with a different count the pairing by index below would misalign,
  // so the test stops here.
  ASSERT_EQ(stored.size(), std::size(kPinned));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const Option& option = *stored[i];
    const Pinned& pinned = kPinned[i];
    EXPECT_EQ(option.section, std::string_view(pinned.section)) << pinned.key;
    EXPECT_EQ(option.key, std::string_view(pinned.key));
    EXPECT_EQ(DefaultText(option, kFolders), pinned.fallback) << pinned.key;
    EXPECT_TRUE(option.field == pinned.field) << pinned.key << " holds another option";
  }

  // The lists keep one key per entry in sections of their own.
  std::set<std::string> list_sections;
  for (const Option& option : OptionTable()) {
    // A list has a section but no key of its own.
    if (!option.section.empty() && option.key.empty()) list_sections.emplace(option.section);
  }
  EXPECT_EQ(list_sections, (std::set<std::string>{"ObjectsSizes", "AutoRepair"}));
  // Each catalogue constant is compared with the literal name saved settings hold, so changing a
  // constant's text fails here.
  const std::pair<const char*, const char*> names[] = {
      {settings::kGeneral, "General"},
      {settings::kOptions, "Options"},
      {settings::kLogFile, "LogFile"},
      {settings::kRecentFiles, "RecentFiles"},
      {settings::kObjectsSizes, "ObjectsSizes"},
      {settings::kAutoRepair, "AutoRepair"},
      {settings::kShowTips, "ShowTips"},
      {settings::kLastTip, "LastTip"},
      {settings::kInfoNoPage, "InfoNoPage"},
      {settings::kInfoOnBrowser, "InfoOnBrowser"},
      {settings::kInfoOnTxtViewer, "InfoOnTxtViewer"},
      {settings::kInfoOnTemplWiz, "InfoOnTemplWiz"},
  };
  // EXPECT_STREQ compares the characters, not the pointers.
  for (const auto& [name, pinned] : names) EXPECT_STREQ(name, pinned);
}

// Loading and saving go through the table: a first start saved back writes
// every pinned key with its default, and a value stored under a key lands
// in that key's option alone.
TEST(OptionTableTest, EachKeyLoadsAndSavesItsOwnOption) {
  const MemorySettingsStore empty;
  // An empty store yields every first-start default.
  const DesktopOptions first_start = LoadDesktopOptions(empty, kFolders);
  MemorySettingsStore saved;
  EXPECT_TRUE(SaveDesktopOptions(saved, first_start).empty());
  std::size_t keys = 0;
  // Only the three sections of single-key options are counted, and the count must equal the pinned
  // list: saving a first start writes no other keys there.
  for (const char* section : {"General", "Options", "LogFile"}) {
    keys += saved.GetAllSettings(section).size();
  }
  EXPECT_EQ(keys, std::size(kPinned));
  for (const Pinned& pinned : kPinned) {
    // "absent" tells a missing key from one saved empty, as SiteRoot's default is "".
    EXPECT_EQ(saved.GetSetting(pinned.section, pinned.key, "absent"), pinned.fallback)
        << pinned.key;
  }

  for (const Pinned& pinned : kPinned) {
    MemorySettingsStore store;
    // A value other than the default: a switch turned over, a path.
    const std::string fallback = pinned.fallback;
    // A text other than the default: "0" becomes "1", "1" becomes "0", and texts such as
    // "/usr/bin" or "" become "/changed".
    const std::string value = fallback == "0" ? "1" : fallback == "1" ? "0" : "/changed";
    EXPECT_TRUE(store.SaveSetting(pinned.section, pinned.key, value));
    const DesktopOptions loaded = LoadDesktopOptions(store, kFolders);
    // FindOption must find each pinned field, or the dereference below would fail.
    const Option* option = FindOption(pinned.field);
    ASSERT_NE(option, nullptr) << pinned.key;
    EXPECT_EQ(StoredText(loaded, *option), value) << pinned.key;
    DesktopOptions only_that = first_start;
    SetFromStoredText(only_that, *option, value);
    // log_file is derived from log_folder and web_log, so the expected options recompute it; with
    // HTMLLog "1" it changes even though only one key was stored.
    only_that.run.log_file = LogFileFor(only_that.run.log_folder, only_that.run.web_log);
    // Loading the single key must equal the first start with just that option set: any other
    // difference means the key reached a second option.
    EXPECT_EQ(loaded, only_that) << pinned.key << " changed another option";
  }
}

TEST(OverlaySettingsStoreTest, GivenValuesWinAndGivenListsReplace) {
  MemorySettingsStore saved;
  EXPECT_TRUE(saved.SaveSetting("Options", "LayoutChecks", "1"));
  EXPECT_TRUE(saved.SaveSetting("Options", "EveryLink", "0"));
  EXPECT_TRUE(saved.SaveSetting("ObjectsSizes", "GIF", "500"));
  EXPECT_TRUE(saved.SaveSetting("AutoRepair", "news", "news"));
  MemorySettingsStore given;
  // The lowercase section and key still override the saved "LayoutChecks", as the first
  // expectation requires; "png" is the only entry given for ObjectsSizes.
  EXPECT_TRUE(given.SaveSetting("options", "layoutchecks", "0"));
  EXPECT_TRUE(given.SaveSetting("ObjectsSizes", "png", "90"));
  OverlaySettingsStore overlay(given, saved);

  EXPECT_EQ(overlay.GetSetting("Options", "LayoutChecks"), "0");
  EXPECT_EQ(overlay.GetSetting("Options", "EveryLink"), "0");
  // Neither store holds the key, so the fallback passes through both lookups.
  EXPECT_EQ(overlay.GetSetting("Options", "CheckWeb", "fallback"), "fallback");
  // The given section replaces the saved one whole: the saved "GIF" entry does not appear.
  EXPECT_EQ(overlay.GetAllSettings("ObjectsSizes"), (SettingsStore::Pairs{{"png", "90"}}));
  // Nothing was given for AutoRepair, so the saved section shows through.
  EXPECT_EQ(overlay.GetAllSettings("AutoRepair"), (SettingsStore::Pairs{{"news", "news"}}));
  // The run never writes the user's settings.
  EXPECT_FALSE(overlay.SaveSetting("Options", "LayoutChecks", "1"));
  EXPECT_FALSE(overlay.DeleteSetting("Options", "EveryLink"));
  // The refused delete left the saved store unchanged.
  EXPECT_EQ(saved.GetSetting("Options", "EveryLink"), "0");
}

}  // namespace
}  // namespace quorvel
