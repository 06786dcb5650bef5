/*
 * Checks how stored texts are read as numbers, and that run options load with first-start defaults
 * from an empty store and with saved values otherwise.
 */
#include "settings/settings_catalogue.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"

namespace quorvel {
namespace {

TEST(ReadStoredNumberTest, ReadsLikeTheOldStoreWasRead) {
  struct Case {
    const char* text;
    int value;
  };
  // Each text with the value ReadStoredNumber must give; leading blanks and trailing text are
  // tolerated, text with no number gives 0.
  const Case cases[] = {
      {"", 0},
      {"1", 1},
      {" 1", 1},
      {"7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-3", -3},
      {"2.5", 2},
      {"3.5", 4},
      {"0.6", 1},
      {"99999", 32767},
      // Read as typed size limits are read, only rounded otherwise.
      {"1 0", 10},
      {"&H10", 16},
      {"-0.5", 0},
      {"1e3", 1000},
      {"-1e9", -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadStoredNumber(c.text), c.value) << c.text;
}

TEST(LoadRunOptionsTest, EmptyStoreGivesFirstStartDefaults) {
  MemorySettingsStore store;
  const RunOptions options = LoadRunOptions(store, "/tmp");
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kIgnore);
  EXPECT_TRUE(options.every_link);
  EXPECT_FALSE(options.layout || options.opt_for_local || options.erase_empty_lines ||
               options.show_log || options.web_log);
  EXPECT_EQ(options.log_folder, "/tmp");
  // The log file name is derived from the folder, ".txt" while HTMLLog is off.
  EXPECT_EQ(options.log_file, "/tmp/log.txt");
  EXPECT_EQ(options.default_viewer, "xdg-open");
  EXPECT_TRUE(options.ext_max_sizes.empty());
}

TEST(LoadRunOptionsTest, SavedOptionsComeBack) {
  MemorySettingsStore store;
  EXPECT_TRUE(store.SaveSetting("Options", "FillMode", "1"));
  EXPECT_TRUE(store.SaveSetting("Options", "LayoutChecks", " 1"));
  EXPECT_TRUE(store.SaveSetting("Options", "EraseEmptyLines", "1"));
  EXPECT_TRUE(store.SaveSetting("LogFile", "LogFilePath", "/var/log/q"));
  EXPECT_TRUE(store.SaveSetting("LogFile", "DefaultViewer", "firefox"));
  EXPECT_TRUE(store.SaveSetting("LogFile", "HTMLLog", "1"));
  EXPECT_TRUE(store.SaveSetting("ObjectsSizes", "GIF", "500"));
  // An entry with an empty size is still kept as a size limit.
  EXPECT_TRUE(store.SaveSetting("ObjectsSizes", "jpg", ""));
  const RunOptions options = LoadRunOptions(store, "/tmp");
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kAutoRepair);
  EXPECT_TRUE(options.layout);
  EXPECT_FALSE(options.opt_for_local);
  EXPECT_TRUE(options.erase_empty_lines);
  // HTMLLog "1" turns the log file's extension to ".html" inside the saved folder.
  EXPECT_EQ(options.log_file, "/var/log/q/log.html");
  EXPECT_EQ(options.default_viewer, "firefox");
  ASSERT_EQ(options.ext_max_sizes.size(), 2u);
  EXPECT_EQ(options.ext_max_sizes[1].extension, "jpg");
  EXPECT_EQ(options.ext_max_sizes[1].max_size, "");

  EXPECT_TRUE(store.SaveSetting("Options", "FillMode", "7"));
  // FillMode "7" matches no action, so the broken-link action falls back to kIgnore, the same as
  // the first-start default.
  EXPECT_EQ(LoadRunOptions(store, "/tmp").action_bl, BrokenLinkAction::kIgnore);
}

}  // namespace
}  // namespace quorvel
