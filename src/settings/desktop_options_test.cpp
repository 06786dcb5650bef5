/*
 * Tests DesktopOptions against an in-memory store. An empty store gives the first-start defaults.
 * A save loads back equal and writes the expected section, key and value texts. Stored numbers are
 * read as the program wrote them.
 */
#include "settings/desktop_options.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"

namespace quorvel {
namespace {

TEST(DesktopOptionsTest, AnEmptyStoreGivesTheFirstStartDefaults) {
  MemorySettingsStore store;
  const DesktopOptions options =
      LoadDesktopOptions(store, {"/home/ann/.local/state/quorvel", "/home/ann"});
  EXPECT_EQ(options.run.action_bl, BrokenLinkAction::kIgnore);
  EXPECT_FALSE(options.run.layout);
  EXPECT_TRUE(options.run.every_link);
  EXPECT_EQ(options.run.log_folder, "/home/ann/.local/state/quorvel");
  // Worked out from the log folder and the text form, not stored.
  EXPECT_EQ(options.run.log_file, "/home/ann/.local/state/quorvel/log.txt");
  EXPECT_EQ(options.run.default_viewer, "xdg-open");
  EXPECT_EQ(options.template_editor, "xdg-open");
  EXPECT_EQ(options.page_folder, "/home/ann");
  // The viewer dialog's fallback is the programs folder, not the home folder.
  EXPECT_EQ(options.viewer_folder, "/usr/bin");
  EXPECT_EQ(options.results_columns, "");
  EXPECT_EQ(options.results_width, 0);
  EXPECT_TRUE(options.recent_pages.empty());
  EXPECT_TRUE(options.run.ext_max_sizes.empty());
  EXPECT_TRUE(options.auto_repair_rules.empty());
}

TEST(DesktopOptionsTest, WhatIsSavedLoadsBackUnderTheKnownKeys) {
  DesktopOptions options;
  options.run.action_bl = BrokenLinkAction::kAutoRepair;
  options.run.layout = true;
  options.run.every_link = false;  // the box cleared: only the first of each
  options.run.site_root = "/srv/site";
  options.run.erase_empty_lines = true;
  options.template_editor = "/usr/bin/geany";
  options.run.log_folder = "/var/log/q";
  options.run.default_viewer = "firefox";
  options.remove_log = true;
  options.run.web_log = true;
  options.run.log_file = "/var/log/q/log.html";
  options.page_folder = "/srv/site/";
  options.editor_folder = "/usr/bin/";
  options.viewer_folder = "/usr/local/bin/";
  options.results_width = 640;
  options.results_height = 480;
  options.run.ext_max_sizes = {{"GIF", "2000"}, {"JPG", "9000"}};
  options.recent_pages = {"/srv/site/b.htm", "/srv/site/a.htm"};
  options.auto_repair_rules = {{"news/", "news"}, {"shop", "product"}};

  MemorySettingsStore store;
  std::vector<std::string> steps;
  // Only the calls made before a key is written (percent < 0) are collected, which gives the keys
  // in save order.
  EXPECT_TRUE(SaveDesktopOptions(store, options, [&steps](const std::string& key, int percent) {
                if (percent < 0) steps.push_back(key);
              }).empty());
  // Whole-struct equality checks that every field comes back, the lists included. It holds only
  // because loading derives /var/log/q/log.html from /var/log/q and the HTML form, matching the
  // log_file set above.
  EXPECT_EQ(LoadDesktopOptions(store, {"/tmp", "/opt"}), options);

  struct Stored {
    const char* section;
    const char* key;
    const char* value;
  };
  // The texts the settings hold: flags as 1 or 0, the AutoRepair action as its number 1, folders
  // as given, recent pages under their position, size limits keyed by extension and rules keyed by
  // criteria.
  const Stored stored[] = {{"Options", "FillMode", "1"},
                           {"Options", "LayoutChecks", "1"},
                           {"Options", "EveryLink", "0"},
                           {"Options", "ARDefEditor", "/usr/bin/geany"},
                           {"General", "LastPath1", "/srv/site/"},
                           {"LogFile", "HTMLLog", "1"},
                           {"LogFile", "ShowLog", "0"},
                           {"RecentFiles", "1", "/srv/site/b.htm"},
                           {"ObjectsSizes", "JPG", "9000"},
                           {"AutoRepair", "shop", "product"}};
  for (const Stored& s : stored) {
    EXPECT_EQ(store.GetSetting(s.section, s.key, "absent"), s.value) << s.key;
  }
  // LastPath1 is the first stored row of the table. AutoRepair comes last because the rules are
  // saved after the recent pages and the size limits.
  EXPECT_EQ(steps.front(), "LastPath1");
  EXPECT_EQ(steps.back(), "AutoRepair");
}

TEST(DesktopOptionsTest, StoredNumbersAreReadAsTheProgramWroteThem) {
  MemorySettingsStore store;
  // 7 is not AutoRepair's 1, so it must load as Ignore.
  EXPECT_TRUE(store.SaveSetting("Options", "FillMode", "7"));  // not a known action: Ignore
  // The test expects this padded fraction to read as non-zero, so the flag is on, while "0.4"
  // below must read as zero.
  EXPECT_TRUE(store.SaveSetting("Options", "LayoutChecks", " 2.6"));
  EXPECT_TRUE(store.SaveSetting("LogFile", "ShowLog", "0.4"));
  const DesktopOptions options = LoadDesktopOptions(store, {});
  EXPECT_EQ(options.run.action_bl, BrokenLinkAction::kIgnore);
  EXPECT_TRUE(options.run.layout);
  EXPECT_FALSE(options.run.show_log);
}

}  // namespace
}  // namespace quorvel
