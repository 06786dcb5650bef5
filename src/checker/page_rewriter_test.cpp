/*
 * Tests EraseEmptyLines and the RewritePage path it shares with OptimizeForLocalUse on real files
 * in temporary folders. The cases cover line ends, the order of file operations, a failure
 * injected at each step, an edit made by another program during a rewrite, symlinks, extra hard
 * links, ownership and files that are not regular. For its lifetime a ScopedFileOps sends file
 * operations through a FaultyFileOps. That object records each call, can fail one kind of
 * operation with a given errno, and can run a hook before each operation.
 */
#include "checker/page_rewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "checker/local_use_rewriter.h"
#include "faulty_file_ops.h"
#include "foundation/file_ops.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::FailedWith;
using testing::NamesIn;
using testing::Succeeded;
using testing::TempFolder;

class PageRewriterTest : public ::testing::Test {
 protected:
  TempFolder site_;
  TempFolder app_;
};

TEST_F(PageRewriterTest, EraseEmptyLinesKeepsEachLineEnd) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Traces: "a\nb" has no empty line, and its last line takes the "\n" of the first ended line; in
  // "a\n\r\r" the last line ends in CR, so nothing is added.
  const Case cases[] = {
      {"a\r\n\r\nb\r\n", "a\r\nb\r\n"},
      {"a\n\nb\n", "a\nb\n"},
      {"a\r\n\nb\n  \r\n", "a\r\nb\n  \r\n"},  // blanks are not empty
      {"a\nb", "a\nb\n"},                      // the last line gains the page's line end
      {"only", "only\r\n"},                    // no line end anywhere: CR LF
      {"a\rb\r\n\r\n", "a\rb\r\n"},            // a lone CR stays inside its line
      {"\r\n\n\r\n", ""},
      // A last lone CR would turn into an empty line with its LF: it goes at once.
      {"a\n\nb\n\r", "a\nb\n"},
      {"a\n\r\r", "a\n\r\r"},  // a last lone CR ends its line
      {"\n\nb\r", "b\r"},
  };
  for (const Case& c : cases) {
    const std::string page = site_.Write("index.htm", c.before);
    EXPECT_TRUE(Succeeded(EraseEmptyLines(page)));
    EXPECT_EQ(site_.Read("index.htm"), c.after) << c.before;
    // The second run finds nothing to drop and writes nothing, so the text must already be stable.
    EXPECT_TRUE(Succeeded(EraseEmptyLines(page)));
    EXPECT_EQ(site_.Read("index.htm"), c.after) << "a second run changes nothing: " << c.before;
  }
  // No temporary file may be left beside the page.
  EXPECT_EQ(NamesIn(site_.path()), std::vector<std::string>{"index.htm"});
  EXPECT_TRUE(FailedWith(EraseEmptyLines(site_ / "missing.htm"), "No such file"));
}

TEST_F(PageRewriterTest, ARewriteUsesAFreshHiddenTemporaryBesideThePage) {
  const std::string page = site_.Write("index.htm", "old\r\n");
  // Files named like a temporary must survive, so the rewrite never reuses or overwrites an
  // existing name.
  site_.Write("index.tmp", "precious");
  site_.Write(".index.htm.quorvel-XXXXXX", "not a pattern of ours to fill");
  ::chmod(page.c_str(), 0640);
  // RewritePage needs the identity of the file as it was read.
  const Result<FileContents> read = ReadFileWithIdentity(page);
  ASSERT_TRUE(Succeeded(read));
  testing::FaultyFileOps ops;
  const ScopedFileOps use(ops);
  ASSERT_TRUE(Succeeded(RewritePage(page, "new\r\n", read->identity)));
  EXPECT_EQ(site_.Read("index.htm"), "new\r\n");
  EXPECT_EQ(site_.Read("index.tmp"), "precious");
  EXPECT_EQ(NamesIn(site_.path()),
            (std::vector<std::string>{".index.htm.quorvel-XXXXXX", "index.htm", "index.tmp"}));
  struct stat after {};
  ::stat(page.c_str(), &after);
  // The new file keeps the page's permission bits.
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  // The new text has no name until it is whole and synced.
  using Op = testing::FaultyFileOps::Op;
  // The rename comes last, so the page is only ever replaced by whole, synced text.
  EXPECT_EQ(ops.calls, (std::vector<Op>{Op::kOpenNameless, Op::kWrite, Op::kFsync, Op::kLink,
                                        Op::kClose, Op::kRename}));
}

TEST_F(PageRewriterTest, AFailedRewriteKeepsThePage) {
  using Op = testing::FaultyFileOps::Op;
  // Each step is failed in turn with each of three errnos.
  const Op ops_that_fail[] = {Op::kMakeTemp, Op::kWrite, Op::kFsync,
                              Op::kLink,     Op::kClose, Op::kRename};
  const int errors[] = {ENOSPC, EACCES, EIO};
  const std::string before = "<a href=\"/a.htm\">\r\n\r\n";
  for (const Op op : ops_that_fail) {
    for (const int error : errors) {
      const std::string page = site_.Write("index.htm", before);
      testing::FaultyFileOps ops(op, error);
      const ScopedFileOps use(ops);
      const std::string why = std::strerror(error);
      // Both rewrites report the system's reason text for the failed step.
      EXPECT_TRUE(FailedWith(OptimizeForLocalUse(page, ""), why));
      EXPECT_TRUE(FailedWith(EraseEmptyLines(page), why));
      EXPECT_EQ(site_.Read("index.htm"), before) << why;
      // Even a failure at the last step leaves no temporary behind.
      EXPECT_EQ(NamesIn(site_.path()), std::vector<std::string>{"index.htm"}) << why;
    }
  }
  // The message names the page and quotes the reason as given.
  EXPECT_EQ(
      LocalUseFailureMessage("/s/index.htm", "cannot write /s/index.htm: No space left"),
      "Error optimizing for local \"/s/index.htm\": cannot write /s/index.htm: No space left");
}

// Another program may save the page while it is rewritten: its edit, made
// in place or by a rename of its own, is kept, and the rewrite says so.
TEST_F(PageRewriterTest, AnEditMadeMeanwhileIsKept) {
  using Op = testing::FaultyFileOps::Op;
  // The blank second line gives EraseEmptyLines something to drop, so a rewrite is attempted.
  const std::string before = "<a href=\"/a.htm\">\r\n\r\n";
  const std::string edit = "edited meanwhile\r\n";
  const struct {
    const char* name;
    std::function<void(const std::string&)> save;
  } editors[] = {
      {"in place", [&](const std::string& page) { site_.Write(FileTitle(page), edit); }},
      {"by rename",
       [&](const std::string& page) {
         const std::string saved = site_.Write("saved.tmp", edit);
         ASSERT_EQ(std::rename(saved.c_str(), page.c_str()), 0);
       }},
  };
  const std::function<Status(const std::string&)> rewrites[] = {
      [](const std::string& page) { return EraseEmptyLines(page); },
      [](const std::string& page) -> Status {
        const Result<LocalUseOutcome> local = OptimizeForLocalUse(page, "");
        if (!local) return local.error();
        return {};
      },
  };
  for (const auto& editor : editors) {
    for (const auto& rewrite : rewrites) {
      const std::string page = site_.Write("index.htm", before);
      testing::FaultyFileOps ops;
      // After the page was read, before its new text is put in place.
      ops.before = [&](Op op) {
        // Saving at fsync falls after the read and before the rename, so the rewrite must see that
        // the page is no longer the file it read.
        if (op == Op::kFsync) editor.save(page);
      };
      const ScopedFileOps use(ops);
      EXPECT_TRUE(FailedWith(rewrite(page), "another program changed it")) << editor.name;
      // The other program's text wins and the rewrite's text is thrown away.
      EXPECT_EQ(site_.Read("index.htm"), edit) << editor.name;
      EXPECT_EQ(NamesIn(site_.path()), std::vector<std::string>{"index.htm"}) << editor.name;
    }
  }
}

// Through a symlink the target's text changes, the link stays a link, the target keeps mode 0604,
// and no temporary is left in the target's folder.
TEST_F(PageRewriterTest, APageThatIsALinkHasItsTargetRewritten) {
  const std::string target = app_.Write("real/index.htm", "a\n\nb\n");
  ::chmod(target.c_str(), 0604);
  const std::string page = site_ / "index.htm";
  ASSERT_EQ(::symlink(target.c_str(), page.c_str()), 0);
  ASSERT_TRUE(Succeeded(EraseEmptyLines(page)));
  struct stat link {};
  ASSERT_EQ(::lstat(page.c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(app_.Read("real/index.htm"), "a\nb\n");
  EXPECT_EQ(NamesIn(app_ / "real"), std::vector<std::string>{"index.htm"});
  struct stat info {};
  ::stat(target.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
}

TEST_F(PageRewriterTest, APageWithOtherHardLinksIsRefused) {
  const std::string page = site_.Write("index.htm", "a\n\nb\n");
  ASSERT_EQ(::link(page.c_str(), (app_ / "copy.htm").c_str()), 0);
  // A page with a second hard link is refused, since replacing it by rename would part it from the
  // other name.
  EXPECT_TRUE(FailedWith(EraseEmptyLines(page), "2 hard links"));
  const Result<LocalUseOutcome> local = OptimizeForLocalUse(page, "");
  ASSERT_TRUE(Succeeded(local));
  // OptimizeForLocalUse succeeds here but reports the page unchanged.
  EXPECT_EQ(*local, LocalUseOutcome::kUnchanged);
  EXPECT_EQ(site_.Read("index.htm"), "a\n\nb\n");
  // Neither name's text changes.
  EXPECT_EQ(app_.Read("copy.htm"), "a\n\nb\n");
}

TEST_F(PageRewriterTest, ARewriteKeepsOwnerAndGroup) {
  // Giving a file to another user needs root, so the test skips otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string page = site_.Write("index.htm", "a\n\nb\n");
  ASSERT_EQ(::chown(page.c_str(), 4321, 8765), 0);
  ASSERT_TRUE(Succeeded(EraseEmptyLines(page)));
  struct stat info {};
  ::stat(page.c_str(), &info);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 8765u);
}

TEST_F(PageRewriterTest, APageThatIsNotARegularFileIsNeverRewritten) {
  const std::string fifo = site_ / "fifo.htm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A fifo is refused before any read could block on it.
  EXPECT_TRUE(FailedWith(EraseEmptyLines(fifo), "not a regular file"));
  EXPECT_TRUE(FailedWith(OptimizeForLocalUse(fifo, ""), "not a regular file"));
}

}  // namespace
}  // namespace quorvel
