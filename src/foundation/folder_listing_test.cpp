/*
 * Checks ListFolder against a temporary tree. Names come back without "." and "..", links are
 * followed to decide is_folder, and a path that cannot be opened as a folder gives a "cannot list"
 * error with a reason.
 */
#include "foundation/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

TEST(FolderListing, ListsEntriesAndTellsFoldersFromFiles) {
  TempFolder root;
  root.Write("top/page.htm", "x");
  std::filesystem::create_directories(root / "top/sub");
  std::filesystem::create_directory_symlink(root / "top/sub", root / "top/to-sub");
  std::filesystem::create_symlink(root / "top/gone", root / "top/dangling");

  // The same result is expected with and without a trailing '/'.
  for (const std::string& folder : {root / "top", root / "top/"}) {
    Result<std::vector<FolderEntry>> listed = ListFolder(folder);
    ASSERT_TRUE(listed.ok()) << listed.error().Message();
    std::vector<FolderEntry> entries = *listed;
    // Sorted, because the file system decides the order of the listing.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    EXPECT_EQ(entries,
              (std::vector<FolderEntry>{
                  {"dangling", false}, {"page.htm", false}, {"sub", true}, {"to-sub", true}}))
        << folder;
  }
}

TEST(FolderListing, AFolderThatCannotBeOpenedIsAnError) {
  TempFolder root;
  root.Write("file.txt", "x");
  // A regular file cannot be opened as a folder, just like a missing path.
  for (const std::string& folder : {root / "missing", root / "file.txt"}) {
    const Result<std::vector<FolderEntry>> listed = ListFolder(folder);
    ASSERT_FALSE(listed.ok()) << folder;
    EXPECT_EQ(listed.error().what, "cannot list " + folder);
    EXPECT_FALSE(listed.error().why.empty());
  }
}

}  // namespace
}  // namespace quorvel
