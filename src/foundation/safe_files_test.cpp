#include "foundation/safe_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "faulty_file_ops.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::FaultyFileOps;
using testing::TempFolder;
using Op = FaultyFileOps::Op;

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
  for (const auto& c : cases) EXPECT_EQ(RealLocation(c.path), c.real) << c.path;
  EXPECT_TRUE(IsWithinFolder(real + "/site/a", real + "/site"));
  EXPECT_TRUE(IsWithinFolder(real + "/site", real + "/site"));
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
      {"open", Op::kOpen, false},       {"write new", Op::kWrite, false},
      {"fsync new", Op::kFsync, false}, {"close new", Op::kClose, false},
      {"mkstemp", Op::kMakeTemp, true}, {"write", Op::kWrite, true},
      {"fsync", Op::kFsync, true},      {"close", Op::kClose, true},
      {"rename", Op::kRename, true},
  };
  for (const auto& c : cases) {
    for (const int error : {ENOSPC, EACCES, EIO}) {
      TempFolder site;
      site.Write("index.htm", "page");
      if (c.existing) site.Write("doc.htm", "old document");
      const std::vector<std::string> before = Tree(site.path());
      {
        FaultyFileOps ops(c.op, error);
        const ScopedFileOps use(ops);
        const Status written = WriteInsideFolder(site.path(), site / "doc.htm", "new");
        ASSERT_FALSE(written.ok()) << c.name;
        EXPECT_EQ(written.error().why, std::strerror(error)) << c.name;
        if (c.existing) {
          const Status replaced = ReplaceFileAtomically(site / "index.htm", "new", nullptr);
          ASSERT_FALSE(replaced.ok()) << c.name;
          EXPECT_EQ(replaced.error().why, std::strerror(error)) << c.name;
        }
      }
      EXPECT_EQ(Tree(site.path()), before) << c.name;
      EXPECT_EQ(site.Read("index.htm"), "page") << c.name;
      EXPECT_EQ(site.Read("doc.htm"), c.existing ? "old document" : "<missing>") << c.name;
    }
  }
}

TEST_F(SafeFilesTest, WriteInsideFolderNeverWritesThroughALinkOrOutOfItsFolder) {
  const std::string victim = temp_.Write("outside/victim.txt", "precious");
  temp_.Write("site/real/.keep", "");
  ASSERT_EQ(::symlink(victim.c_str(), (temp_ / "site/pic.gif").c_str()), 0);
  ASSERT_EQ(::symlink("../outside", (temp_ / "site/out").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/new.htm", (temp_ / "site/dangle.htm").c_str()), 0);
  ASSERT_EQ(::symlink("real", (temp_ / "site/alias").c_str()), 0);
  const std::string site = temp_ / "site";
  for (const char* refused : {"pic.gif", "out/new.htm", "dangle.htm", "../x.htm", ""}) {
    const Status written = WriteInsideFolder(site, site + "/" + refused, "x");
    ASSERT_FALSE(written.ok()) << refused;
    EXPECT_NE(written.error().what.find("outside"), std::string::npos) << written.error().what;
  }
  EXPECT_EQ(Tree(temp_ / "outside"), std::vector<std::string>{"/victim.txt"});
  EXPECT_EQ(temp_.Read("outside/victim.txt"), "precious");

  ASSERT_TRUE(WriteInsideFolder(site, site + "/alias/Sub/doc.htm", "doc").ok());
  EXPECT_EQ(temp_.Read("site/real/Sub/doc.htm"), "doc");
  ASSERT_TRUE(WriteInsideFolder(site, site + "/REAL/sub/doc.htm", "again").ok());
  EXPECT_EQ(temp_.Read("site/real/Sub/doc.htm"), "again") << "folders match as lookups do";
}

TEST_F(SafeFilesTest, NewFilesFollowTheUmask) {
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
  EXPECT_FALSE(MakeFolderInside(temp_ / "site", temp_ / "site/out/a/b").ok());
  EXPECT_FALSE(std::filesystem::exists(temp_ / "outside/a"));
  EXPECT_TRUE(MakeFolderInside(temp_ / "site", temp_ / "site/a/b/").ok());
  EXPECT_TRUE(std::filesystem::is_directory(temp_ / "site/a/b"));
  EXPECT_TRUE(MakeFolderInside(temp_ / "site", temp_ / "site").ok());
}

}  // namespace
}  // namespace quorvel
