/*
 * Runs AutoRepair on a temporary tree holding Templates, Data and a site folder. The tests check
 * the written document, the files copied beside it, the questions asked, and that each failure
 * leaves nothing behind. The fixture's base template uses @filetitle, @include, @file and
 * @generator; its Repair helper resolves a link against site/ and confines writes to site. Some
 * tests add their own templates, symbolic links, or a hook in the file operations through
 * FaultyFileOps.
 */
#include "templates/auto_repair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"
#include "faulty_file_ops.h"
#include "foundation/file_ops.h"
#include "foundation/memory_settings_store.h"
#include "status_matchers.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::FailedWith;
using testing::RecordingPrompts;
using testing::TempFolder;

class AutoRepairTest : public ::testing::Test {
 protected:
  AutoRepairTest() {
    root_.Write("Templates/base/base.voz",
                "<h1>#%Title%#</h1>\n#%Body%#\n<img src=\"#%Logo%#\">\n");
    // Data index lines end in CR LF, and keys are expanded in the order listed.
    root_.Write("Templates/base/base.dat",
                "@Description:Plain page\r\nTitle=@filetitle\r\nBody=@include:body.htm\r\n"
                "Logo=@file:logo.gif\r\nMaker=@generator\r\n");
    // The included text holds the placeholder of a later key, which is
    // filled, and of an earlier one, which stays.
    root_.Write("Templates/base/body.htm", "by #%Maker%# on #%Title%#");
    root_.Write("Data/logo.gif", "GIF89a");
    page_ = root_.Write("site/index.htm", "<html></html>");
  }

  Status Repair(const std::string& link, const std::string& template_name = "base") {
    // The output path is site/ plus the link, unnormalized; AutoRepair normalizes it.
    return AutoRepair(store_, prompts_, link, template_name, root_ / ("site/" + link),
                      root_ / "site");
  }

  TempFolder root_;
  TemplateStore store_{root_ / "Templates", root_ / "Data"};
  RecordingPrompts prompts_;
  std::string page_;
};

TEST_F(AutoRepairTest, MakesTheFoldersAndWritesTheFilledTemplate) {
  EXPECT_TRUE(Repair("sub/dir/new.htm"));
  // Each LF of the page became CR LF and one more CR LF follows. The title comes out as New for
  // new.htm, and the img src holds the bare name of the copied picture.
  EXPECT_EQ(
      root_.Read("site/sub/dir/new.htm"),
      "<h1>New</h1>\r\nby Tavrolin Quorvel 98 on #%Title%#\r\n<img src=\"logo.gif\">\r\n\r\n");
  // @file copies the picture into the document's own folder, sub/dir.
  EXPECT_EQ(root_.Read("site/sub/dir/logo.gif"), "GIF89a");
}

TEST_F(AutoRepairTest, IndexWithoutEntriesGivesTheTemplatePageAsItIs) {
  root_.Write("Templates/plain/plain.voz", "<p>#%Title%#</p>\r\nlast line");
  // An index holding only its @Description line yields no fields.
  root_.Write("Templates/plain/plain.dat", "@Description:\r\n");

  EXPECT_TRUE(Repair("new.htm", "plain"));
  EXPECT_EQ(root_.Read("site/new.htm"), "<p>#%Title%#</p>\r\nlast line\r\n\r\n");
  // Only index.htm and new.htm: no folder is made for a link without a slash.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "site"), {}), 2)
      << "no folder made for a link without a slash";
}

TEST_F(AutoRepairTest, AsksInDataIndexOrder) {
  root_.Write("Templates/ask/ask.voz", "#%Author%# / #%Date%#\n");
  root_.Write("Templates/ask/ask.dat", "Date=@ask:Date?\r\nAuthor=@ask:Author?\r\n");
  // Only one answer is queued, so the second question gets none and Author expands empty.
  prompts_.answers = {"today"};

  EXPECT_TRUE(Repair("news/today.htm", "ask"));
  EXPECT_EQ(root_.Read("site/news/today.htm"), " / today\r\n\r\n");
  // Questions come in index order, Date before Author, each prefixed with the link and
  // lower-cased.
  EXPECT_EQ(prompts_.questions,
            (std::vector<std::string>{"AutoRepair System - news/today.htm | date?",
                                      "AutoRepair System - news/today.htm | author?"}));
}

// The link was broken when its page was checked; a document made since, by
// another repair or another program, in any letter case, is never replaced,
// not even when it appears while the new one is being written.
TEST_F(AutoRepairTest, ADocumentThatExistsByNowIsKept) {
  // A folder under the document's name counts as existing.
  std::filesystem::create_directories(root_ / "site/sub/folder.htm");
  root_.Write("site/sub/Made.htm", "made meanwhile");
  // sub/made.htm matches Made.htm, so the existence check ignores letter case.
  for (const char* link : {"sub/folder.htm", "sub/made.htm"}) {
    EXPECT_TRUE(FailedWith(Repair(link), "it exists already")) << link;
  }
  EXPECT_EQ(root_.Read("site/sub/Made.htm"), "made meanwhile");
  // The repair stopped before expansion, so no picture was copied.
  EXPECT_EQ(root_.Read("site/sub/logo.gif"), "<missing>") << "nothing is copied for it";

  testing::FaultyFileOps ops;
  // The hook creates late.htm just before the link step that puts the new file in place, so that
  // step fails with EEXIST.
  ops.before = [&](testing::FaultyFileOps::Op op) {
    if (op == testing::FaultyFileOps::Op::kLink) root_.Write("site/late.htm", "made meanwhile");
  };
  {
    const ScopedFileOps use(ops);
    EXPECT_TRUE(FailedWith(Repair("late.htm"), "File exists"));
  }
  EXPECT_EQ(root_.Read("site/late.htm"), "made meanwhile");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "site")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // No temporary file is left behind; logo.gif is there because expansion ran before the write.
  EXPECT_EQ(names, (std::vector<std::string>{"index.htm", "late.htm", "logo.gif", "sub"}));
}

TEST_F(AutoRepairTest, BrokenTemplateFailsBeforeMakingAnything) {
  root_.Write("Templates/nopage/nopage.dat", "@Description:x\r\n");
  root_.Write("Templates/noindex/noindex.voz", "page\n");
  const struct {
    const char* name;
    std::string what;
  } cases[] = {
      {"nopage", "cannot read the template page " + store_.PagePath("nopage")},
      {"noindex", "cannot read the data index " + store_.IndexPath("noindex")},
      {"missing", "cannot read the template page " + store_.PagePath("missing")},
  };
  for (const auto& c : cases) {
    const Status repaired = Repair("sub/new.htm", c.name);
    ASSERT_FALSE(repaired.ok()) << c.name;
    EXPECT_EQ(repaired.error().what, c.what);
    EXPECT_FALSE(repaired.error().why.empty()) << c.name;
    // Both template files are read before MakeFolderInside, so no sub folder appears.
    EXPECT_FALSE(std::filesystem::exists(root_ / "site/sub")) << c.name;
  }
}

TEST_F(AutoRepairTest, WritesNothingOutsideTheConfiningFolder) {
  const struct {
    std::string link;
    std::string out_file;
  } refused[] = {
      {"a/../../x.htm", root_ / "site/a/../../x.htm"},
      {"../x.htm", root_ / "site/../x.htm"},
      {"site", root_ / "site"},  // the folder itself is no document
      {"x.htm", root_ / "x.htm"},
      {"a/x.htm", root_ / "site/a/../../x.htm"},
  };
  for (const auto& c : refused) {
    const Status repaired =
        AutoRepair(store_, prompts_, c.link, "base", c.out_file, root_ / "site");
    ASSERT_FALSE(repaired.ok()) << c.link;
    EXPECT_EQ(repaired.error().Message(),
              "cannot write " + c.out_file + ": it lies outside " + root_ / "site");
  }
  EXPECT_EQ(root_.Read("x.htm"), "<missing>");
  EXPECT_EQ(root_.Read("logo.gif"), "<missing>");
  // Only index.htm: no refused case made a folder or copied a picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "site"), {}), 1);

  // a/../x.htm normalizes to site/x.htm, and no folder a is created.
  EXPECT_TRUE(Repair("a/../x.htm"));
  EXPECT_EQ(root_.Read("site/x.htm").substr(0, 12), "<h1>X</h1>\r\n");
  EXPECT_FALSE(std::filesystem::exists(root_ / "site/a"));
  // A site root above the page's folder lets a "../" link be repaired.
  EXPECT_TRUE(AutoRepair(store_, prompts_, "../up.htm", "base", root_ / "up.htm", root_.path()));
}

// Where a document lands is judged with every link followed, and no write
// goes through a link: a folder link, a dangling link and a link in the
// place of a copied picture all point out of the site here.
TEST_F(AutoRepairTest, WritesNothingThroughLinksOutOfTheSite) {
  const std::string victim = root_.Write("outside/victim.txt", "precious");
  ASSERT_EQ(::symlink("../outside", (root_ / "site/out").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/dangle.htm", (root_ / "site/dangle.htm").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/new", (root_ / "site/later").c_str()), 0);
  // The picture's place in the site is a link to a file outside it.
  ASSERT_EQ(::symlink(victim.c_str(), (root_ / "site/logo.gif").c_str()), 0);

  for (const char* link : {"out/new.htm", "dangle.htm", "later/deep/new.htm"}) {
    EXPECT_FALSE(Repair(link)) << link;
  }
  EXPECT_TRUE(Repair("news1.htm")) << "the document itself lands inside";
  // The copy onto the linked logo.gif failed, so the img src holds an internal-error marker, yet
  // the repair succeeds.
  EXPECT_NE(root_.Read("site/news1.htm").find("<img src=\"*Internal error.*\">"), std::string::npos)
      << root_.Read("site/news1.htm");
  EXPECT_EQ(root_.Read("outside/victim.txt"), "precious");
  std::vector<std::string> outside;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "outside")) {
    outside.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(outside, std::vector<std::string>{"victim.txt"});

  // A link that stays inside the site is followed to where it leads.
  std::filesystem::create_directories(root_ / "site/real");
  ASSERT_EQ(::symlink("real", (root_ / "site/alias").c_str()), 0);
  EXPECT_TRUE(Repair("alias/doc.htm"));
  EXPECT_EQ(root_.Read("site/real/doc.htm").substr(0, 12), "<h1>Doc</h1>");
}

TEST(TemplateRepairer, UsesTheTemplateTheRulesChoose) {
  TempFolder root;
  root.Write("Templates/base/base.voz", "base\n");
  root.Write("Templates/base/base.dat", "");
  root.Write("Templates/news/news.voz", "news #%Title%#\n");
  root.Write("Templates/news/news.dat", "Title=@filetitle\r\n");
  const std::string page = root.Write("site/index.htm", "");
  const TemplateStore store(root / "Templates", root / "Data");
  MemorySettingsStore settings;
  // A rule under the AutoRepair section keyed news, naming the template news.
  EXPECT_TRUE(settings.SaveSetting("AutoRepair", "news", "news"));
  RecordingPrompts prompts;
  TemplateRepairer repairer(store, settings, prompts);

  EXPECT_TRUE(
      repairer.Repair(page, "oldnews/today.htm", root / "site/oldnews/today.htm", root / "site"));
  // The news rule picks the news template for oldnews/today.htm; sport.htm matches no rule and
  // gets base.
  EXPECT_EQ(root.Read("site/oldnews/today.htm"), "news Today\r\n\r\n");
  EXPECT_TRUE(repairer.Repair(page, "sport.htm", root / "site/sport.htm", root / "site"));
  EXPECT_EQ(root.Read("site/sport.htm"), "base\r\n\r\n");
}

}  // namespace
}  // namespace quorvel
