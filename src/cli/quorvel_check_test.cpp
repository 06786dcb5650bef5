// Runs the real quorvel-check program the way scripts and CI do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/sqlite_settings_store.h"
#include "temp_folder.h"

namespace {

using quorvel::testing::TempFolder;

struct Invocation {
  int status = -1;
  std::string out;
  std::string err;
};

class QuorvelCheckTest : public ::testing::Test {
 protected:
  Invocation Check(const std::string& args, const std::string& home = {},
                   const std::string& input = {}) {
    const std::string err_file = work_ / "stderr.txt";
    const std::string in_file = work_.Write("stdin.txt", input);
    std::string command =
        "TMPDIR='" + work_.path() + "' XDG_CONFIG_HOME='" + (work_ / "config") + "' ";
    if (!home.empty()) command += "QUORVEL_HOME='" + home + "' ";
    command += std::string("'") + QUORVEL_CHECK_PATH + "' " + args + " <'" + in_file + "' 2>'" +
               err_file + "'";
    Invocation result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = work_.Read("stderr.txt");
    return result;
  }

  TempFolder site_, logs_, work_;
};

TEST_F(QuorvelCheckTest, JsonReportsRowsTotalsAndTheLog) {
  site_.Write("about.htm", "hello");
  site_.Write("logo.gif", std::string(3000, 'g'));
  const std::string page = site_.Write(
      "index.htm", "<a href=\"About.htm\"><img src=\"logo.gif\">\r\n<a href=\"gone.htm\">\r\n");
  const Invocation run =
      Check("--format json --limit GIF=2000 --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(
      run.out,
      "{\"page\": \"" + page + "\", \"log\": \"" + logs_.path() +
          "/log.txt\", \"processed\": 3, \"warnings\": 1, \"errors\": 1, \"rating\": 4, "
          "\"unchecked\": 0, \"objects\": ["
          "{\"name\": \"about.htm\", \"path\": \"-\", \"size\": \"5\", \"status\": \"Existing "
          "link\", \"icon\": 3, \"tag\": \"3\", \"line\": 1, \"column\": 10}, "
          "{\"name\": \"logo.gif\", \"path\": \"\", \"size\": \"3000\", \"status\": \"GIF "
          "Image\", \"icon\": 5, \"tag\": \"\", \"line\": 1, \"column\": 31}, "
          "{\"name\": \"gone.htm\", \"path\": \"-\", \"size\": \"-\", \"status\": \"Broken "
          "link\", \"icon\": 1, \"tag\": \"1\", \"line\": 2, \"column\": 10}]}\n");
  EXPECT_NE(logs_.Read("log.txt").find("Rating: 4/5\r\n"), std::string::npos);
}

TEST_F(QuorvelCheckTest, ExitStatusTellsCleanPagesFromPagesWithErrors) {
  const std::string page = site_.Write("index.htm", "<p>no links</p>\r\n");
  const Invocation clean = Check("--format tsv '" + page + "'");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "");
  EXPECT_NE(work_.Read("log.txt").find("01: <p>no links</p>"), std::string::npos);

  EXPECT_EQ(Check("--layout --format tsv '" + page + "'").status, 1);
}

TEST_F(QuorvelCheckTest, MissingPageAndBadUsageExitWithTwoAndWriteNothing) {
  const Invocation missing =
      Check("--log-folder '" + logs_.path() + "' '" + (site_ / "none.htm") + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no such page"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(logs_.path()));

  const Invocation folder = Check("'" + site_.path() + "'");
  EXPECT_EQ(folder.status, 2);

  const Invocation usage = Check("--format xml x.htm");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--format"), std::string::npos);
}

TEST_F(QuorvelCheckTest, MissingReportTemplateIsOneLineOnStderr) {
  TempFolder empty_home;
  const std::string page = site_.Write("index.htm", "x\r\n");
  const Invocation run =
      Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'", empty_home.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "The web page template used for display HTML version of the log file is missing. The "
            "log will be generated in simple text format.\n");
  EXPECT_EQ(logs_.Read("log.html").substr(0, 21), "\r\nTavrolin Quorvel 98");
}

TEST_F(QuorvelCheckTest, HtmlLogUsesTheShippedTemplateAndBanner) {
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  const Invocation run = Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string log = logs_.Read("log.html");
  EXPECT_EQ(log.find("#%"), std::string::npos);
  EXPECT_NE(log.find("does not exists."), std::string::npos);
  EXPECT_NE(logs_.Read("quorvel98.gif"), "<missing>");
}

TEST_F(QuorvelCheckTest, UnwritableLogFolderIsAFailure) {
  const std::string page = site_.Write("index.htm", "x\r\n");
  const Invocation run = Check("--log-folder '" + (site_ / "missing-folder") + "' '" + page + "'");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("log"), std::string::npos);
}

TEST_F(QuorvelCheckTest, AutoRepairCreatesDocumentsFromTheChosenTemplates) {
  TempFolder home;
  home.Write("Templates/base/base.voz", "<title>#%Title%#</title>\r\n");
  home.Write("Templates/base/base.dat", "@Description:x\r\nTitle=@filetitle\r\n");
  home.Write("Templates/news/news.voz", "<h1>#%Title%#</h1> by #%Who%#\r\n");
  home.Write("Templates/news/news.dat", "Title=@filetitle\r\nWho=@ask:Who wrote it?\r\n");
  const std::string page = site_.Write("index.htm",
                                       "<a href=\"/news/today.htm\">\r\n<a "
                                       "href=\"About.htm?x=1\">\r\n<a href=\"../../up.htm\">\r\n");
  const Invocation run = Check("--autorepair --rule news=news --format tsv --log-folder '" +
                                   logs_.path() + "' '" + page + "'",
                               home.path(), "Anna\n");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "today.htm\t/news/\t26\tRepaired link\t2\t2\t1\t10\n"
            "about.htm?x=1\t-\t24\tRepaired link\t2\t2\t2\t10\n"
            "up.htm\t../../\t-\tBroken link\t1\t1\t3\t10\n");
  EXPECT_EQ(site_.Read("news/today.htm"), "<h1>Today</h1> by Anna\r\n\r\n");
  EXPECT_EQ(site_.Read("about.htm"), "<title>About</title>\r\n\r\n");
  EXPECT_NE(run.err.find("AutoRepair System - /news/today.htm: who wrote it?"), std::string::npos);
  const std::string log = logs_.Read("log.txt");
  EXPECT_NE(log.find("Error 1 at line 1: The hypertext link points to a document that does not "
                     "exists.\r\n\r\nDocument (and relative path) createad.\r\n\r\n02: "),
            std::string::npos);
  EXPECT_NE(log.find("Error 3 at line 3: The hypertext link points to a document that does not "
                     "exists.\r\n\r\nDocument (and relative path) not created.\r\n\r\n"),
            std::string::npos);
}

TEST_F(QuorvelCheckTest, SavedOptionsApplyUnlessTurnedOff) {
  {
    std::string err;
    auto store = quorvel::SqliteSettingsStore::Open(work_ / "config/Quorvel/settings.db", &err);
    ASSERT_NE(store, nullptr) << err;
    store->SaveSetting("Options", "LayoutChecks", "1");
    store->SaveSetting("ObjectsSizes", "GIF", "10");
  }
  site_.Write("a.gif", std::string(20, 'g'));
  const std::string page = site_.Write("index.htm", "<img src=\"a.gif\">\r\n");
  const std::string json = Check("--format json '" + page + "'").out;
  EXPECT_NE(json.find("\"warnings\": 2, \"errors\": 4"), std::string::npos) << json;
  EXPECT_NE(
      Check("--format json --no-layout '" + page + "'").out.find("\"warnings\": 1, \"errors\": 0"),
      std::string::npos);
  EXPECT_NE(Check("--format json --no-settings '" + page + "'")
                .out.find("\"warnings\": 0, \"errors\": 0"),
            std::string::npos);
}

TEST_F(QuorvelCheckTest, UpTheTreeAndFromTheRootWithEveryLink) {
  site_.Write("alloc/Trait.Allocator.html", "t");
  site_.Write("static/a.css", "c");
  const std::string page =
      site_.Write("api/sub/page.html",
                  "<a href=\"../../alloc/trait.allocator.html\"><link href='/static/a.css'>\n"
                  "<a class=\"src\" href=\"../../gone.html\">\n");
  const std::string common = "--log-folder '" + logs_.path() + "' '" + page + "'";

  Invocation run = Check("--format tsv --every-link --root '" + site_.path() + "' " + common);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "trait.allocator.html\t../../alloc/\t1\tExisting link\t3\t3\t1\t10\n"
            "a.css\t/static/\t1\tCSS File\t7\t\t1\t56\n"
            "gone.html\t../../\t-\tBroken link\t1\t1\t2\t22\n");

  run = Check(common);
  EXPECT_NE(run.out.find("Links not checked: 1 (more than one on a line; --every-link checks "
                         "them)\n"),
            std::string::npos);
  run = Check("--root '" + (site_ / "nowhere") + "' " + common);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("site root"), std::string::npos);
}

}  // namespace
