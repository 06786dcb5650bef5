/*
 * Tests safe_files inside temporary folders, through a FaultyFileOps installed by ScopedFileOps.
 * That object can fail one chosen operation with a chosen errno, can claim that nameless files are
 * or are not supported, and can run a hook before each operation. Tree lists a whole folder, so a
 * test can compare everything in it, temporary names included, before and after a write.
 */
#include "foundation/safe_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faulty_file_ops.h"
#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::FailedWith;
using testing::FaultyFileOps;
using testing::TempFolder;
using Op = FaultyFileOps::Op;

// Names are relative to `folder` and sorted, so two listings are equal only when they hold the
// same entries.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().string().substr(folder.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SafeFilesTest : public ::testing::Test {
 protected:
  // Expected paths are built from the resolved temporary folder, since RealLocation returns
  // resolved paths.
  std::string Real() const { return *RealLocation(temp_.path()); }

  TempFolder temp_;
};

TEST_F(SafeFilesTest, RealLocationFollowsEveryLinkDanglingOnesIncluded) {
  temp_.Write("site/page.htm", "");
  temp_.Write("outside/file.txt", "");
  ASSERT_EQ(::symlink("../outside", (temp_ / "site/out").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/none/deeper", (temp_ / "site/dangle").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", (temp_ / "site/loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (temp_ / "site/loop2").c_str()), 0);
  const std::string real = Real();
  // The cases cover "." and "..", a link leading out of site, a dangling link with more segments
  // after it, and a two-link loop, which must give nullopt.
  const struct {
    std::string path;
    std::optional<std::string> real;
  } cases[] = {
      {temp_ / "site/page.htm", real + "/site/page.htm"},
      {temp_ / "site/./new/../page.htm", real + "/site/page.htm"},
      {temp_ / "site/out/file.txt", real + "/outside/file.txt"},
      {temp_ / "site/out/new/x.htm", real + "/outside/new/x.htm"},
      {temp_ / "site/dangle", real + "/outside/none/deeper"},
      {temp_ / "site/dangle/x/../y", real + "/outside/none/deeper/y"},
      {temp_ / "site/loop1/x", std::nullopt},
  };
  // The streamed path names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(RealLocation(c.path), c.real) << c.path;
  EXPECT_TRUE(IsWithinFolder(real + "/site/a", real + "/site"));
  EXPECT_TRUE(IsWithinFolder(real + "/site", real + "/site"));
  // "/site" is a string prefix of "/site2/a", but that path is not inside it.
  EXPECT_FALSE(IsWithinFolder(real + "/site2/a", real + "/site"));
  EXPECT_TRUE(IsWithinFolder("/a", "/"));
}

// Each operation fails in turn: the files stay byte for byte as they were,
// no temporary file is left, and the reason is the system's.
TEST_F(SafeFilesTest, EveryFailedWriteLeavesTheFilesAsTheyWere) {
  const struct {
    const char* name;
    Op op;
    bool existing;  // replace an existing document, else create a new one
  } cases[] = {
      {"temporary new", Op::kMakeTemp, false},
      {"write new", Op::kWrite, false},
      {"fsync new", Op::kFsync, false},
      {"link new", Op::kLink, false},
      {"close new", Op::kClose, false},
      {"temporary", Op::kMakeTemp, true},
      {"write", Op::kWrite, true},
      {"fsync", Op::kFsync, true},
      {"link", Op::kLink, true},
      {"close", Op::kClose, true},
      {"rename", Op::kRename, true},
  };
  // Every case runs with and without nameless files and with three errors, each in a fresh folder:
  // 11 × 2 × 3 runs, less the 3 skipped link runs, gives 63.
  for (const auto& c : cases) {
    for (const bool nameless : {true, false}) {
      for (const int error : {ENOSPC, EACCES, EIO}) {
        // Without nameless files a replacement is never linked.
        if (!nameless && c.existing && c.op == Op::kLink) continue;
        TempFolder site;
        site.Write("index.htm", "page");
        if (c.existing) site.Write("doc.htm", "old document");
        const std::vector<std::string> before = Tree(site.path());
        {
          FaultyFileOps ops(c.op, error);
          ops.nameless = nameless;
          // The faulty operations are in use only inside this block, so Tree and Read below use
          // the real ones.
          const ScopedFileOps use(ops);
          // Without an existing doc.htm this takes the create path, otherwise the replace path.
          const Status written = WriteInsideFolder(site.path(), site / "doc.htm", "new");
          ASSERT_FALSE(written.ok()) << c.name;
          // The reason must be the failing call's own errno, which shows the cleanup did not
          // overwrite it.
          EXPECT_EQ(written.error().why, std::strerror(error)) << c.name;
          if (c.existing) {
            // ReplaceFileAtomically is also tried directly on index.htm, in the replacing cases
            // only.
            const Status replaced = ReplaceFileAtomically(site / "index.htm", "new", nullptr);
            ASSERT_FALSE(replaced.ok()) << c.name;
            EXPECT_EQ(replaced.error().why, std::strerror(error)) << c.name;
          }
        }
        // An equal listing shows that no temporary name was left behind.
        EXPECT_EQ(Tree(site.path()), before) << c.name << nameless;
        EXPECT_EQ(site.Read("index.htm"), "page") << c.name;
        EXPECT_EQ(site.Read("doc.htm"), c.existing ? "old document" : "<missing>") << c.name;
      }
    }
  }
}

// While a file is written nothing stands under its name, nor, where the
// file system allows, under any name: a process killed meanwhile leaves the
// folder as it was. Where it does not, the temporary name is the only trace.
TEST_F(SafeFilesTest, AFileHasNoNameUntilItIsWhole) {
  // The three ways of writing that a file's name must not show in the folder before the file is
  // whole.
  const std::function<Status(const std::string&)> writes[] = {
      [](const std::string& path) { return CreateNewFile(path, "new"); },
      [](const std::string& path) { return ReplaceFileAtomically(path, "new", nullptr); },
      [&](const std::string& path) { return WriteInsideFolder(temp_.path(), path, "new"); },
  };
  for (const bool nameless : {true, false}) {
    for (const auto& write : writes) {
      const std::string path = temp_ / "doc.htm";
      // Each write starts with no doc.htm, which CreateNewFile needs.
      std::filesystem::remove(path);
      std::vector<std::vector<std::string>> seen;
      FaultyFileOps ops;
      ops.nameless = nameless;
      // The listing is taken just before each write and fsync, while the file is still being
      // filled.
      ops.before = [&](Op op) {
        if (op == Op::kWrite || op == Op::kFsync) seen.push_back(Tree(temp_.path()));
      };
      {
        const ScopedFileOps use(ops);
        ASSERT_TRUE(write(path).ok());
      }
      ASSERT_FALSE(seen.empty());
      for (const std::vector<std::string>& names : seen) {
        if (nameless) {
          EXPECT_TRUE(names.empty()) << names.front();
        } else {
          // Without nameless files, the temporary name beside doc.htm is the one entry.
          ASSERT_EQ(names.size(), 1u);
          EXPECT_TRUE(names.front().starts_with("/.doc.htm.quorvel-")) << names.front();
        }
      }
      // Afterwards doc.htm is the only entry.
      EXPECT_EQ(Tree(temp_.path()), std::vector<std::string>{"/doc.htm"});
      EXPECT_EQ(temp_.Read("doc.htm"), "new");
    }
  }
}

// A new file is put in place in one step that never replaces: a file made
// meanwhile under that name, by another run or program, stays as it was.
TEST_F(SafeFilesTest, ANewFileNeverReplacesOneMadeMeanwhile) {
  for (const bool nameless : {true, false}) {
    const std::string path = temp_ / "doc.htm";
    std::filesystem::remove(path);
    FaultyFileOps ops;
    ops.nameless = nameless;
    // The hook makes doc.htm just before the link, as another writer would between Start and
    // PlaceNew.
    ops.before = [&](Op op) {
      if (op == Op::kLink) temp_.Write("doc.htm", "made meanwhile");
    };
    {
      const ScopedFileOps use(ops);
      // The error must carry the EEXIST message, and the other writer's file must survive.
      EXPECT_TRUE(FailedWith(CreateNewFile(path, "new"), "File exists"));
    }
    EXPECT_EQ(temp_.Read("doc.htm"), "made meanwhile");
    EXPECT_EQ(Tree(temp_.path()), std::vector<std::string>{"/doc.htm"});
  }
  // The name differs from doc.htm only in case and is expected to land on it, so kKeep refuses the
  // write.
  EXPECT_TRUE(FailedWith(
      WriteInsideFolder(temp_.path(), temp_ / "DOC.htm", "new", ExistingFile::kKeep), "exists"));
  EXPECT_EQ(temp_.Read("doc.htm"), "made meanwhile");
}

TEST_F(SafeFilesTest, WriteInsideFolderNeverWritesThroughALinkOrOutOfItsFolder) {
  // A file outside the site that no write may reach or change.
  const std::string victim = temp_.Write("outside/victim.txt", "precious");
  temp_.Write("site/real/.keep", "");
  ASSERT_EQ(::symlink(victim.c_str(), (temp_ / "site/pic.gif").c_str()), 0);
  ASSERT_EQ(::symlink("../outside", (temp_ / "site/out").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/new.htm", (temp_ / "site/dangle.htm").c_str()), 0);
  ASSERT_EQ(::symlink("real", (temp_ / "site/alias").c_str()), 0);
  const std::string site = temp_ / "site";
  // The names are a link to a file outside, a path through a folder link that leads out, a
  // dangling link that points out, "..", and the site itself, given as "". Each must be refused
  // with "outside" in the message.
  for (const char* refused : {"pic.gif", "out/new.htm", "dangle.htm", "../x.htm", ""}) {
    const Status written = WriteInsideFolder(site, site + "/" + refused, "x");
    ASSERT_FALSE(written.ok()) << refused;
    EXPECT_NE(written.error().what.find("outside"), std::string::npos) << written.error().what;
  }
  // Nothing new appeared outside the site.
  EXPECT_EQ(Tree(temp_ / "outside"), std::vector<std::string>{"/victim.txt"});
  EXPECT_EQ(temp_.Read("outside/victim.txt"), "precious");

  // A link that stays inside the site is allowed, and Sub is made under the real folder.
  ASSERT_TRUE(WriteInsideFolder(site, site + "/alias/Sub/doc.htm", "doc").ok());
  EXPECT_EQ(temp_.Read("site/real/Sub/doc.htm"), "doc");
  // "REAL/sub" is expected to reach the existing real/Sub, so no second folder is made.
  ASSERT_TRUE(WriteInsideFolder(site, site + "/REAL/sub/doc.htm", "again").ok());
  EXPECT_EQ(temp_.Read("site/real/Sub/doc.htm"), "again") << "folders match as lookups do";
}

TEST_F(SafeFilesTest, NewFilesFollowTheUmask) {
  // NewFileMode reads the umask at each call here, so 027 must give 0640.
  const mode_t old_mask = ::umask(027);
  ASSERT_TRUE(ReplaceFileAtomically(temp_ / "log.txt", "x", nullptr).ok());
  ASSERT_TRUE(WriteInsideFolder(temp_.path(), temp_ / "doc.htm", "x").ok());
  ::umask(old_mask);
  for (const char* name : {"log.txt", "doc.htm"}) {
    struct stat info {};
    ASSERT_EQ(::stat((temp_ / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
  }
}

TEST_F(SafeFilesTest, MakeFolderInsideStopsAtTheFoldersEdge) {
  temp_.Write("outside/.keep", "");
  temp_.Write("site/.keep", "");
  ASSERT_EQ(::symlink("../outside", (temp_ / "site/out").c_str()), 0);
  // The path leads out through "out", so it is refused, and the next line checks that nothing was
  // made outside.
  EXPECT_FALSE(MakeFolderInside(temp_ / "site", temp_ / "site/out/a/b").ok());
  EXPECT_FALSE(std::filesystem::exists(temp_ / "outside/a"));
  // A trailing slash is accepted, and every missing folder down to b is made.
  EXPECT_TRUE(MakeFolderInside(temp_ / "site", temp_ / "site/a/b/").ok());
  EXPECT_TRUE(std::filesystem::is_directory(temp_ / "site/a/b"));
  // The root itself counts as inside.
  EXPECT_TRUE(MakeFolderInside(temp_ / "site", temp_ / "site").ok());
}

}  // namespace
}  // namespace quorvel
