/*
 * Exercises SqliteSettingsStore on a database in a temporary folder: names that ignore case,
 * values kept across reopening, listing in creation order, two processes writing at once, refusal
 * of non-regular files, a read-only opening that leaves the file byte for byte as it was, and the
 * default path rules. Stores are opened in inner blocks so that each handle is closed before the
 * file is opened again or read.
 */
#include "settings/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::FailedWith;
using testing::Succeeded;
using testing::TempFolder;

class SqliteSettingsStoreTest : public ::testing::Test {
 protected:
  // The path lies under a Quorvel folder that does not exist yet, so Open must create it. On
  // failure the EXPECT reports why and nullptr is returned.
  std::unique_ptr<SqliteSettingsStore> OpenStore() {
    auto store = SqliteSettingsStore::Open(folder_ / "Quorvel/settings.db");
    EXPECT_TRUE(Succeeded(store));
    return store ? std::move(store).value() : nullptr;
  }
  TempFolder folder_;
};

// The first store closes at the end of the inner block, so the second one reads only what reached
// the file.
TEST_F(SqliteSettingsStoreTest, NamesIgnoreCaseAndValuesSurviveReopening) {
  {
    auto store = OpenStore();
    EXPECT_EQ(store->GetSetting("General", "LastTip", "7"), "7");
    EXPECT_TRUE(store->SaveSetting("General", "LastTip", "3"));
    // Same row in other letter case: the value becomes 4, but the stored key keeps its first
    // spelling, LastTip.
    EXPECT_TRUE(store->SaveSetting("GENERAL", "lasttip", "4"));
    EXPECT_TRUE(store->SaveSetting("Options", "Empty", ""));
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetSetting("general", "LASTTIP"), "4");
  EXPECT_EQ(store->GetSetting("Options", "Empty", "absent"), "");
  EXPECT_EQ(store->GetAllSettings("General"),
            (SettingsStore::Pairs{{"LastTip", "4"}}));  // first spelling of the key stays
  EXPECT_TRUE(store->DeleteSetting("options", "EMPTY"));
  // Nothing is left to delete, so sqlite3_changes is 0 and an error is returned.
  EXPECT_FALSE(store->DeleteSetting("Options", "Empty"));
  EXPECT_EQ(store->GetSetting("Options", "Empty", "absent"), "absent");
  EXPECT_TRUE(store->GetAllSettings("NoSuchSection").empty());
}

TEST_F(SqliteSettingsStoreTest, SectionsListKeysInTheOrderTheyWereCreated) {
  auto store = OpenStore();
  // Slashes, blanks, UTF-8 and SQL text are bound as parameters and stored verbatim.
  const SettingsStore::Pairs rules = {
      {"news", "newstemplate"},
      {"a/b\\c", "slashes"},
      {"x=y", "equals"},
      {"  padded  ", "blanks"},
      {"caf\xC3\xA9", "utf-8"},
      {"'; DROP TABLE settings; --", "quote"},
      {"*", "star"},
  };
  for (const auto& [key, value] : rules) EXPECT_TRUE(store->SaveSetting("AutoRepair", key, value));
  EXPECT_TRUE(store->SaveSetting("Other", "k", "v"));
  // The upsert updates the existing row, so its id and its place in the listing stay.
  EXPECT_TRUE(store->SaveSetting("AutoRepair", "news", "changed"));  // an update keeps the place
  SettingsStore::Pairs expected = rules;
  expected[0].second = "changed";
  EXPECT_EQ(store->GetAllSettings("AutoRepair"), expected);
  EXPECT_EQ(store->GetAllSettings("autorepair"), expected);
  EXPECT_EQ(store->GetSetting("AutoRepair", "  PADDED  "), "blanks");
  // NOCASE folds letter case only; the blanks are part of the key, so "padded" matches nothing.
  EXPECT_EQ(store->GetSetting("AutoRepair", "padded", "none"), "none");
}

// Each forked child opens its own connection, so the two writers contend for the database lock;
// the busy timeout makes each wait instead of failing. 300 distinct keys must all arrive.
TEST_F(SqliteSettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kKeys = 150;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto store = SqliteSettingsStore::Open(folder_ / "Quorvel/settings.db");
      bool ok = store.ok();
      for (int i = 0; ok && i < kKeys; ++i) {
        ok = (*store)
                 ->SaveSetting("Load", std::to_string(child) + "-" + std::to_string(i), "v")
                 .ok();
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child exits with 1 on the first failed open or save.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(OpenStore()->GetAllSettings("Load").size(), 2u * kKeys);
}

TEST_F(SqliteSettingsStoreTest, AStoreThatCannotBeOpenedSaysWhy) {
  // A file stands where the folder should be, so the folder cannot be made and the open fails with
  // a message naming the path.
  folder_.Write("file", "not a folder");
  EXPECT_TRUE(
      FailedWith(SqliteSettingsStore::Open(folder_ / "file/settings.db"), "file/settings.db"));
}

// Opening a FIFO would wait for a writer for ever, and a device would be
// read as a store: neither is opened. The alarm ends a test that hangs.
TEST_F(SqliteSettingsStoreTest, AStoreMustBeARegularFile) {
  const std::string fifo = folder_ / "fifo.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  // Both opening modes must stop at the regular-file check, before SQLite touches the path.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    EXPECT_TRUE(FailedWith(SqliteSettingsStore::OpenReadOnly(path), "not a regular file")) << path;
    EXPECT_TRUE(FailedWith(SqliteSettingsStore::Open(path), "not a regular file")) << path;
  }
  ::alarm(0);
}

TEST_F(SqliteSettingsStoreTest, ReadOnlyOpeningCreatesAndChangesNothing) {
  // Unlike Open, OpenReadOnly makes no folders.
  EXPECT_FALSE(SqliteSettingsStore::OpenReadOnly(folder_ / "none/settings.db").ok());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none"));
  {
    auto store = SqliteSettingsStore::Open(folder_ / "settings.db");
    ASSERT_TRUE(Succeeded(store));
    EXPECT_TRUE((*store)->SaveSetting("Options", "Layout", "1"));
  }
  const std::string before = folder_.Read("settings.db");
  auto opened = SqliteSettingsStore::OpenReadOnly(folder_ / "settings.db");
  ASSERT_TRUE(Succeeded(opened));
  std::unique_ptr<SqliteSettingsStore> reader = std::move(opened).value();
  EXPECT_EQ(reader->GetSetting("options", "layout"), "1");
  // A save through a read-only handle fails.
  EXPECT_FALSE(reader->SaveSetting("Options", "Layout", "0"));
  // The handle is closed before the bytes are compared again.
  reader.reset();
  EXPECT_EQ(folder_.Read("settings.db"), before);
}

TEST(SqliteSettingsStorePathTest, LivesUnderTheUsersConfigFolder) {
  // The environment is process-wide, so XDG_CONFIG_HOME is restored at the end.
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old_xdg ? old_xdg : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(SqliteSettingsStore::DefaultPath(), "/cfg/Quorvel/settings.db");
  ::unsetenv("XDG_CONFIG_HOME");
  // Relies on HOME being set in the test environment.
  EXPECT_EQ(SqliteSettingsStore::DefaultPath(),
            std::string(std::getenv("HOME")) + "/.config/Quorvel/settings.db");
  if (old_xdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace quorvel
