// Runs the real quorvel-check program the way scripts and CI do.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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
  Invocation Check(const std::string& args, const std::string& home = {}) {
    const std::string err_file = work_ / "stderr.txt";
    std::string command = "TMPDIR='" + work_.path() + "' ";
    if (!home.empty()) command += "QUORVEL_HOME='" + home + "' ";
    command += std::string("'") + QUORVEL_CHECK_PATH + "' " + args + " </dev/null 2>'" + err_file + "'";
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
  const Invocation run = Check("--format json --limit GIF=2000 --log-folder '" + logs_.path() +
                               "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "{\"page\": \"" + page + "\", \"log\": \"" + logs_.path() +
                "/log.txt\", \"processed\": 3, \"warnings\": 1, \"errors\": 1, \"rating\": 4, "
                "\"objects\": ["
                "{\"name\": \"about.htm\", \"path\": \"-\", \"size\": \"5\", \"status\": \"Existing "
                "link\", \"icon\": 3, \"tag\": \"3\"}, "
                "{\"name\": \"logo.gif\", \"path\": \"\", \"size\": \"3000\", \"status\": \"GIF "
                "Image\", \"icon\": 5, \"tag\": \"\"}, "
                "{\"name\": \"gone.htm\", \"path\": \"-\", \"size\": \"-\", \"status\": \"Broken "
                "link\", \"icon\": 1, \"tag\": \"1\"}]}\n");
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
  const Invocation missing = Check("--log-folder '" + logs_.path() + "' '" + (site_ / "none.htm") + "'");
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
  const Invocation run = Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'",
                               empty_home.path());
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

}  // namespace
