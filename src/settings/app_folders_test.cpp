/*
 * Tests ResolveAppFolders with temporary folders: a writable application folder holds everything,
 * and a read-only one seeds the per-user templates only once.
 */
#include "settings/app_folders.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

TEST(AppFoldersTest, AWritableApplicationFolderHoldsEverything) {
  TempFolder app;
  const AppFolders folders = ResolveAppFolders(app.path(), app / "user", true);
  EXPECT_EQ(folders.data, app / "Data/");
  EXPECT_EQ(folders.templates, app / "Templates/");
}

TEST(AppFoldersTest, AReadOnlyInstallSeedsThePerUserTemplatesOnce) {
  TempFolder app, user;
  app.Write("Templates/base/base.voz", "page");
  const AppFolders first = ResolveAppFolders(app.path(), user / "Quorvel", false);
  EXPECT_EQ(first.data, app / "Data/");
  EXPECT_EQ(first.templates, user / "Quorvel/Templates/");
  EXPECT_EQ(user.Read("Quorvel/Templates/base/base.voz"), "page");

  // The second call finds the user's Templates folder already there, so the edited file must
  // survive it unchanged.
  user.Write("Quorvel/Templates/base/base.voz", "edited by the user");
  ResolveAppFolders(app.path(), user / "Quorvel", false);
  EXPECT_EQ(user.Read("Quorvel/Templates/base/base.voz"), "edited by the user");
}

}  // namespace
}  // namespace quorvel
