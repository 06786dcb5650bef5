// Runs the real quorvel-check program the way scripts and CI do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/quorvel_check_fixture.h"
#include "settings/sqlite_settings_store.h"
#include "temp_folder.h"
#include "web/loopback_http_server.h"

namespace {

using quorvel::testing::Invocation;
using quorvel::testing::QuorvelCheckTest;
using quorvel::testing::TempFolder;
using Json = nlohmann::json;

/// The number after `label` in a table's totals, or -1.
std::int64_t TableTotal(const std::string& table, const std::string& label) {
  // Matching on a newline before the label means only a label at the start of a line counts. A
  // label on the table's very first line is never found. For "...\nErrors:            3\n", `at`
  // points at that newline.
  const std::size_t at = table.find('\n' + label);
  // The -1 is a sentinel for a missing label. A test comparing against a real total of zero or
  // more then fails instead of passing by accident.
  if (at == std::string::npos) return -1;
  // std::stoll skips the padding after the label and stops at the next non-digit. So "
  // 3\n" yields 3. A line whose value does not start with a number throws and ends the test.
  return std::stoll(table.substr(at + 1 + label.size()));
}

// Counts every match, overlapping ones included, because the search resumes one byte after the
// previous hit rather than after its end. "aaa" holds "aa" twice.
std::int64_t Occurrences(const std::string& text, const std::string& part) {
  std::int64_t count = 0;
  // With an empty `part`, std::string::find matches at every position from 0 to text.size(). The
  // count is then the text's length plus one, not zero.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  // The tests use this to count report elements such as "<failure " or output lines ("\n"), so one
  // result row gives a count of exactly 1.
  return count;
}

/// Every member's path in a JSON document ("pages[].objects[].kind"): what
/// a script reading it relies on.
void AddKeyPaths(const Json& value, const std::string& path, std::set<std::string>& paths) {
  // Every key is recorded before descending, so an object member holding a scalar still appears. A
  // value under it adds nothing. Paths begin with a dot because the top level starts from "":
  // {"pages":[{"page":1}]} gives ".pages" and ".pages[].page".
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      paths.insert(path + '.' + key);
      AddKeyPaths(item, path + '.' + key, paths);
    }
  } else if (value.is_array()) {
    // An array adds no path of its own; it only appends "[]" for its elements. An empty array
    // therefore contributes nothing beneath it, and two documents agree only if their non-empty
    // arrays have members of the same shapes.
    for (const Json& item : value) AddKeyPaths(item, path + "[]", paths);
  }
}

// Comparing these sets checks that two reports have the same layout whatever their values.
// Json::parse throws on text that is not JSON, which fails the calling test.
std::set<std::string> KeyPaths(const std::string& document) {
  std::set<std::string> paths;
  // The set is sorted and holds each path once, so repeated array elements collapse into a single
  // entry per member name.
  AddKeyPaths(Json::parse(document), "", paths);
  return paths;
}

// One page with one link of each outcome. "About.htm" finds about.htm (5 bytes) because letter
// case is not checked here. The 3000-byte GIF is over the GIF=2000 limit and gives a warning.
// gone.htm gives an error, so the run exits 1 with rating 4.
TEST_F(QuorvelCheckTest, JsonReportsRowsTotalsAndTheLog) {
  site_.Write("about.htm", "hello");
  site_.Write("logo.gif", std::string(3000, 'g'));
  // The page uses CRLF line ends, as the log's own "\r\n" lines do.
  const std::string page = site_.Write(
      "index.htm", "<a href=\"About.htm\"><img src=\"logo.gif\">\r\n<a href=\"gone.htm\">\r\n");
  // Paths are wrapped in single quotes so a temporary folder name stays one argument on the
  // command line.
  const Invocation run =
      Check("--format json --limit GIF=2000 --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  // Columns point at the first character of the link's value. `<a href="` is 9 characters, so
  // About.htm is at column 10. The img's src value follows 20 + 10 characters, so logo.gif is at
  // column 31. The whole document is compared byte for byte, key order included, since scripts may
  // rely on it.
  EXPECT_EQ(
      run.out,
      "{\"version\": 1, \"pages\": [{\"page\": \"" + page + "\", \"log\": \"" + logs_.path() +
          "/log.txt\", \"processed\": 3, \"web_links_asked\": 0, \"web_links_fine\": 0, "
          "\"web_links_broken\": 0, \"web_links_excluded\": 0, \"web_links_from_cache\": 0, "
          "\"warnings\": 1, \"errors\": 1, "
          "\"missing_objects\": 0, \"rating\": 4, \"unchecked\": 0, \"objects\": ["
          "{\"name\": \"About.htm\", \"path\": \"-\", \"size\": 5, \"kind\": \"document\", "
          "\"status\": \"Existing link\", \"line\": 1, \"column\": 10, \"http_status\": null, "
          "\"web_error\": null, \"redirected_to\": null, \"findings\": []}, "
          "{\"name\": \"logo.gif\", \"path\": \"\", \"size\": 3000, \"kind\": \"object\", "
          "\"status\": \"GIF Image\", \"line\": 1, \"column\": 31, \"http_status\": null, "
          "\"web_error\": null, \"redirected_to\": null, \"findings\": [{\"kind\": "
          "\"size-limit\", \"severity\": "
          "\"warning\", \"line\": 1, \"column\": 31, \"link\": \"logo.gif\", \"message\": \"The "
          "object \\\"logo.gif\\\" that refers to the file \\\"" +
          site_.path() +
          "/logo.gif\\\" has a size bigger than the specified limit.\"}]}, "
          "{\"name\": \"gone.htm\", \"path\": \"-\", \"size\": null, \"kind\": \"broken-link\", "
          "\"status\": \"Broken link\", \"line\": 2, \"column\": 10, \"http_status\": null, "
          "\"web_error\": null, \"redirected_to\": null, \"findings\": [{\"kind\": "
          "\"broken-link\", \"severity\": "
          "\"error\", \"line\": 2, \"column\": 10, \"link\": \"gone.htm\", \"message\": \"The "
          "hypertext link points to a document that does not exists.\"}]}], \"findings\": []}], "
          "\"totals\": {\"pages\": 1, \"processed\": 3, \"web_links_asked\": 0, "
          "\"web_links_fine\": 0, \"web_links_broken\": 0, \"web_links_excluded\": 0, "
          "\"web_links_from_cache\": 0, \"warnings\": 1, "
          "\"errors\": 1, \"missing_objects\": 0, \"unchecked\": 0, \"findings\": "
          "{\"broken-link\": "
          "1, \"missing-object\": 0, \"broken-anchor\": 0, \"broken-web-link\": 0, \"size-limit\": "
          "1, "
          "\"letter-case\": 0, \"layout\": 0, \"unreadable\": 0}, \"ratings\": {\"5\": 0, \"4\": "
          "1, \"3\": 0, \"2\": "
          "0, \"1\": 0}, \"index\": null}}\n");
  // Besides the JSON on stdout, the text log is written into the chosen folder and carries the
  // same rating.
  EXPECT_NE(logs_.Read("log.txt").find("Rating: 4/5\r\n"), std::string::npos);
}

// Exit status 0 means a page with no errors. Status 1 means at least one error; warnings alone do
// not count, as later tests show.
TEST_F(QuorvelCheckTest, ExitStatusTellsCleanPagesFromPagesWithErrors) {
  const std::string page = site_.Write("index.htm", "<p>no links</p>\r\n");
  // A page without links gives no TSV rows at all, so clean output is empty rather than a header
  // line.
  const Invocation clean = Check("--format tsv '" + page + "'");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "");
  // Without --log-folder the log lands in the working folder of the run. The log repeats each page
  // line after a two-digit line number.
  EXPECT_NE(work_.Read("log.txt").find("01: <p>no links</p>"), std::string::npos);

  // Layout checks alone turn the same page into one with errors, which moves the exit status from
  // 0 to 1.
  EXPECT_EQ(Check("--layout --format tsv '" + page + "'").status, 1);
}

// Status 2 is used for calls that cannot be carried out: a missing page, a folder with no pages,
// or a bad option value.
TEST_F(QuorvelCheckTest, MissingPageAndBadUsageExitWithTwoAndWriteNothing) {
  const Invocation missing =
      Check("--log-folder '" + logs_.path() + "' '" + (site_ / "none.htm") + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no such page"), std::string::npos);
  // The failure happens before any log is opened, so the log folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(logs_.path()));

  // At this point site_ holds no page, so naming the folder itself gives a site run with nothing
  // to check.
  const Invocation folder = Check("'" + site_.path() + "'");
  EXPECT_EQ(folder.status, 2);

  // An unknown --format value is a usage error, and the message names the option so the user sees
  // which argument was refused.
  const Invocation usage = Check("--format xml x.htm");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--format"), std::string::npos);
}

// The home folder given to Check is where the HTML template is looked for. An empty one leaves the
// HTML log without its template.
TEST_F(QuorvelCheckTest, MissingReportTemplateIsOneLineOnStderr) {
  TempFolder empty_home;
  const std::string page = site_.Write("index.htm", "x\r\n");
  // The second argument to Check replaces the home folder for this run only.
  const Invocation run =
      Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'", empty_home.path());
  // A missing template still exits 0: the run falls back to a text-formatted log and reports the
  // fallback as exactly one line on stderr.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "The web page template used for display HTML version of the log file is missing. The "
            "log will be generated in simple text format.\n");
  // The first 21 bytes are the CRLF plus the 19-character heading that opens the fallback log,
  // written under the log.html name.
  EXPECT_EQ(logs_.Read("log.html").substr(0, 21), "\r\nTavrolin Quorvel 98");
}

// With the default home, the shipped template is used: no "#%" placeholder may survive in the
// output, and the banner image is copied beside the log.
TEST_F(QuorvelCheckTest, HtmlLogUsesTheShippedTemplateAndBanner) {
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  const Invocation run = Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string log = logs_.Read("log.html");
  EXPECT_EQ(log.find("#%"), std::string::npos);
  EXPECT_NE(log.find("does not exists."), std::string::npos);
  // A file that was not written reads back as "<missing>", so this asserts the banner was copied.
  EXPECT_NE(logs_.Read("quorvel98.gif"), "<missing>");
}

// The log folder is asked for below a regular file, so it cannot be created. Status 3 is kept for
// a run that checked the page but could not write its results.
TEST_F(QuorvelCheckTest, UnwritableLogFolderIsAFailure) {
  const std::string page = site_.Write("index.htm", "x\r\n");
  const Invocation run = Check("--log-folder '" + (site_ / "index.htm/logs") + "' '" + page + "'");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("the log was not written: cannot"), std::string::npos) << run.err;
}

// Two template sets, base and news. Each .voz holds the document body with #%Name%# slots, and
// each .dat fills them: @filetitle comes from the link's file name, and @ask prompts on the
// terminal.
TEST_F(QuorvelCheckTest, AutoRepairCreatesDocumentsFromTheChosenTemplates) {
  TempFolder home;
  home.Write("Templates/base/base.voz", "<title>#%Title%#</title>\r\n");
  home.Write("Templates/base/base.dat", "@Description:x\r\nTitle=@filetitle\r\n");
  home.Write("Templates/news/news.voz", "<h1>#%Title%#</h1> by #%Who%#\r\n");
  home.Write("Templates/news/news.dat", "Title=@filetitle\r\nWho=@ask:Who wrote it?\r\n");
  // The document is made under the name the link wrote; the rules, @filetitle
  // and @ask see the link lower-cased, as saved templates expect.
  const std::string page = site_.Write("index.htm",
                                       "<a href=\"/News/Today.htm\">\r\n<a "
                                       "href=\"About.htm?x=1\">\r\n<a href=\"../../up.htm\">\r\n");
  // --rule news=news sends links matching "news" to the news template; others use base. The third
  // argument to Check is the program's stdin, which answers the single @ask prompt with "Anna".
  const Invocation run = Check("--autorepair --rule news=news --format tsv --log-folder '" +
                                   logs_.path() + "' '" + page + "'",
                               home.path(), "Anna\n");
  // The run still exits 1 because ../../up.htm lies above the site and cannot be repaired.
  EXPECT_EQ(run.status, 1) << run.err;
  // Sizes are those of the created files: "<h1>Today</h1> by Anna" is 22 bytes plus two CRLFs,
  // giving 26. "<title>About</title>" is 20 bytes plus two CRLFs, giving 24. The query "?x=1"
  // stays in the name shown but not in the file created.
  EXPECT_EQ(run.out, page + "\tToday.htm\t/News/\t26\tRepaired link\trepaired-link\t1\t10\n" +
                         page + "\tAbout.htm?x=1\t-\t24\tRepaired link\trepaired-link\t2\t10\n" +
                         page + "\tup.htm\t../../\t\tBroken link\tbroken-link\t3\t10\n");
  // The document is created at the path the link wrote, letter case kept ("News/Today.htm"). A
  // leading "/" in the link means the site root.
  EXPECT_EQ(site_.Read("News/Today.htm"), "<h1>Today</h1> by Anna\r\n\r\n");
  EXPECT_EQ(site_.Read("About.htm"), "<title>About</title>\r\n\r\n");
  // The prompt shows both the link and the question in lower case, as the comment above the page
  // says the templates see them.
  EXPECT_NE(run.err.find("AutoRepair System - /news/today.htm: who wrote it?"), std::string::npos);
  const std::string log = logs_.Read("log.txt");
  // Each broken link's log entry is followed by a line saying whether the repair made the
  // document. The expected text is quoted exactly as the program writes it.
  EXPECT_NE(log.find("Error 1 at line 1: The hypertext link points to a document that does not "
                     "exists.\r\n\r\nDocument (and relative path) createad.\r\n\r\n02: "),
            std::string::npos);
  EXPECT_NE(log.find("Error 3 at line 3: The hypertext link points to a document that does not "
                     "exists.\r\n\r\nDocument (and relative path) not created.\r\n\r\n"),
            std::string::npos);
}

// The block ends the store's lifetime before the program is run, so the settings are in the file
// when the program opens it.
TEST_F(QuorvelCheckTest, SavedOptionsApplyUnlessTurnedOff) {
  {
    // The store's place below work_ is the one the program reads. The opened result is checked
    // before use so a failure shows its message.
    auto opened = quorvel::SqliteSettingsStore::Open(work_ / "config/Quorvel/settings.db");
    ASSERT_TRUE(opened.ok()) << opened.error().Message();
    auto& store = *opened;
    // Saved layout checks and a 10-byte GIF limit both apply unless a flag turns them off.
    EXPECT_TRUE(store->SaveSetting("Options", "LayoutChecks", "1"));
    EXPECT_TRUE(store->SaveSetting("ObjectsSizes", "GIF", "10"));
  }
  site_.Write("a.gif", std::string(20, 'g'));
  const std::string page = site_.Write("index.htm", "<img src=\"a.gif\">\r\n");
  // The 20-byte a.gif is over the saved 10-byte limit, giving 1 warning. The layout checks add 1
  // more warning and 4 errors.
  const std::string json = Check("--format json '" + page + "'").out;
  EXPECT_NE(json.find("\"warnings\": 2, \"errors\": 4"), std::string::npos) << json;
  // --no-layout keeps the saved size limit: 1 warning, 0 errors. That shows the layout checks
  // alone gave the other 1 warning and 4 errors.
  EXPECT_NE(
      Check("--format json --no-layout '" + page + "'").out.find("\"warnings\": 1, \"errors\": 0"),
      std::string::npos);
  // --no-settings ignores the store entirely, so neither the limit nor the layout checks apply.
  EXPECT_NE(Check("--format json --no-settings '" + page + "'")
                .out.find("\"warnings\": 0, \"errors\": 0"),
            std::string::npos);
}

TEST_F(QuorvelCheckTest, UpTheTreeAndFromTheRootWithEveryLink) {
  // The file is named with capitals but the link writes it in lower case. Without --strict-case
  // this is an existing link, not a finding.
  site_.Write("alloc/Trait.Allocator.html", "t");
  site_.Write("static/a.css", "c");
  const std::string page =
      site_.Write("api/sub/page.html",
                  "<a href=\"../../alloc/trait.allocator.html\"><link href='/static/a.css'>\n"
                  "<a class=\"src\" href=\"../../gone.html\">\n");
  // Shared tail of the command lines below. The page two folders down makes "../../" climb back to
  // site_.
  const std::string common = "--log-folder '" + logs_.path() + "' '" + page + "'";

  Invocation run = Check("--format tsv --every-link --root '" + site_.path() + "' " + common);
  EXPECT_EQ(run.status, 1) << run.err;
  // a.css is at column 56: the first tag is 9 + 32 + 2 = 43 characters and `<link href='` adds 12.
  // gone.html is at column 22 because `<a class="src" href="` is 21 characters.
  EXPECT_EQ(run.out,
            page + "\ttrait.allocator.html\t../../alloc/\t1\tExisting link\tdocument\t1\t10\n" +
                page + "\ta.css\t/static/\t1\tCSS File\tfile\t1\t56\n" + page +
                "\tgone.html\t../../\t\tBroken link\tbroken-link\t2\t22\n");

  run = Check("--first-links " + common);
  EXPECT_NE(run.out.find("Links not checked: 1 (more than one on a line; --every-link checks "
                         "them)\n"),
            std::string::npos);
  // A root that does not exist is a usage error, and the message names the site root.
  run = Check("--root '" + (site_ / "nowhere") + "' " + common);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("site root"), std::string::npos);
}

// Two files differing only in letter case, so each link case matches an exact file. The checks
// must neither report a case mismatch nor rewrite the written case in any output.
TEST_F(QuorvelCheckTest, EveryOutputShowsLinksInTheLetterCaseTheyWereWritten) {
  site_.Write("Docs/FAQ.html", "<p id=\"Upper\">\n");
  site_.Write("Docs/faq.html", "<p id=\"lower\">\n");
  const std::string page =
      site_.Write("index.htm",
                  "<a href=\"Docs/FAQ.html#Upper\"><a href=\"HTTP://Example.invalid/OK\">\n"
                  "<a href=\"Gone/Page.HTM\">\n");
  // --limit .html=1 makes Docs/FAQ.html (15 bytes, `<p id="Upper">` plus a newline) over the
  // limit, which is the one warning expected. The format name is appended per case.
  const std::string common =
      "--no-settings --check-anchors --strict-case --limit .html=1 "
      "--log-folder '" +
      logs_.path() + "' '" + page + "' --format ";
  // Each case pairs a format with fragments that must appear in its output, each keeping the
  // link's written case.
  const struct {
    const char* format;
    std::vector<std::string> shown;
  } cases[] = {
      {"table", {"\nFAQ.html#Upper ", " Docs/ ", "\nHTTP://Example.invalid/OK ", " Gone/ "}},
      {"json",
       {"\"warnings\": 1, \"errors\": 1",  // the size limit and Gone/, no letter case
        "{\"name\": \"FAQ.html#Upper\", \"path\": \"Docs/\", \"size\": 15, \"kind\": "
        "\"document\", \"status\": \"Existing link\"",
        "{\"name\": \"HTTP://Example.invalid/OK\", \"path\": \"-\"",
        "{\"name\": \"Page.HTM\", \"path\": \"Gone/\""}},
      {"tsv", {"FAQ.html#Upper\tDocs/\t15\tExisting link\t", "Page.HTM\tGone/\t\tBroken link"}},
      {"junit", {"<testcase name=\"Docs/FAQ.html#Upper\"", "<testcase name=\"Gone/Page.HTM\""}},
      {"sarif", {"'Docs/FAQ.html#Upper': ", "'Gone/Page.HTM': "}},
  };
  // Every format runs the same checks, so each must exit 1 for the one broken link Gone/Page.HTM.
  for (const auto& c : cases) {
    const Invocation run = Check(common + c.format);
    EXPECT_EQ(run.status, 1) << c.format << run.err;
    for (const std::string& shown : c.shown) {
      EXPECT_NE(run.out.find(shown), std::string::npos) << c.format << ": " << shown << "\n"
                                                        << run.out;
    }
    // "file's name" appears only in the letter-case message, so its absence shows no case finding
    // was raised.
    EXPECT_EQ(run.out.find("file's name"), std::string::npos) << c.format;
  }
  // The log quotes the link as written, with its anchor.
  EXPECT_NE(logs_.Read("log.txt").find("The hypertext link \"Docs/FAQ.html#Upper\" that refers"),
            std::string::npos);
}

// A page that cannot be read is an error of the call, not a clean page; a
// FIFO or a device would block the run or fill the memory.
TEST_F(QuorvelCheckTest, APageThatCannotBeReadExitsWithTwoAndWritesNothing) {
  // A FIFO would block a reader, and a link to /dev/zero never ends. Both must be refused by file
  // type before any read.
  ASSERT_EQ(::mkfifo((site_ / "fifo.htm").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", (site_ / "zero.htm").c_str()), 0);
  // Mode 0 removes every permission from the page. A process running as root could still read it,
  // which the call after this one deals with.
  const std::string locked = site_.Write("locked.htm", "<a href=\"gone.htm\">\r\n");
  ::chmod(locked.c_str(), 0);
  RunAsAnotherUserWhenRoot();
  // Messages are compared whole after the "quorvel-check: " prefix. The third case carries the
  // system's error text for a denied open.
  const struct {
    const char* page;
    std::string message;
  } cases[] = {
      {"fifo.htm", site_ / "fifo.htm is not a regular file"},
      {"zero.htm", site_ / "zero.htm is not a regular file"},
      {"locked.htm", "cannot read " + (site_ / "locked.htm") + ": Permission denied"},
  };
  // Each unreadable page exits 2 with nothing on stdout, even in TSV where an empty output would
  // look like a clean page.
  for (const auto& c : cases) {
    const Invocation run =
        Check("--format tsv --log-folder '" + logs_.path() + "' '" + (site_ / c.page) + "'");
    EXPECT_EQ(run.status, 2) << c.page;
    EXPECT_EQ(run.err, "quorvel-check: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  // No case may leave a log behind, so the folder is checked once after all three runs.
  EXPECT_TRUE(std::filesystem::is_empty(logs_.path()));
}

// A page over the size limit is refused unread; one within the limit that
// the memory cannot hold ends the run with a message, never with an abort.
TEST_F(QuorvelCheckTest, APageTooLargeEndsTheRunWithAMessage) {
  // truncate makes a sparse 100 MB file (100 << 20 = 104857600 bytes) without writing its
  // contents.
  const std::string page = site_.Write("big.htm", "");
  ASSERT_EQ(::truncate(page.c_str(), 100 << 20), 0);
  const std::string common = "--format tsv --log-folder '" + logs_.path() + "' '" + page + "'";
  // The default limit refuses the page from its size alone, before reading. The message gives both
  // the byte count and the limit.
  Invocation run = Check(common);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "quorvel-check: " + page +
                         " is too large to check: 104857600 bytes, over the limit of 64 MB\n");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take more address space than the limit leaves";
#endif
  // runner_ holds a command prefix. Here it starts the program under prlimit with a 250 MB
  // address-space limit (250 << 20 bytes).
  runner_ = "prlimit --as=" + std::to_string(250 << 20) + " ";
  // --max-page-size 200 lifts the refusal, so the 100 MB page is read under the 250 MB limit and
  // memory runs out. The run must report this and exit 2 rather than crash.
  run = Check("--max-page-size 200 " + common);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "quorvel-check: out of memory; the run was stopped\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(logs_.path()));
}

// A site run checks every other page, then exits as a run of the failed page
// alone would.
TEST_F(QuorvelCheckTest, ASiteRunExitsAsItsWorstPageWould) {
  // good.htm links to itself, so it has an existing link and no finding.
  site_.Write("good.htm", "<a href=\"good.htm\">\r\n");
  const std::string page = site_.Write("linked.htm", "a\r\n\r\nb\r\n");
  // A second hard link outside the site: rewriting linked.htm in place would also change that
  // other name, so the rewrite is refused.
  ASSERT_EQ(::link(page.c_str(), (work_ / "elsewhere.htm").c_str()), 0);
  Invocation run = Check("--erase-empty-lines --format tsv --log-folder '" + logs_.path() + "' '" +
                         site_.path() + "'");
  // The refused rewrite makes the whole site run exit 3, while the stderr message gives the link
  // count.
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("2 hard links"), std::string::npos) << run.err;
  // The page's empty line is kept because the rewrite did not happen.
  EXPECT_EQ(site_.Read("linked.htm"), "a\r\n\r\nb\r\n");

  // The second run adds an unreadable page. Its exit status 2 outranks the findings of the other
  // pages.
  const std::string locked = site_.Write("locked.htm", "<a href=\"gone.htm\">\r\n");
  ::chmod(locked.c_str(), 0);
  RunAsAnotherUserWhenRoot();
  // A log folder of its own, which the other user can make.
  run = Check("--format tsv --log-folder '" + (work_ / "logs") + "' '" + site_.path() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot read " + locked), std::string::npos) << run.err;
  // Readable pages still appear in the output even though the run exits 2.
  EXPECT_NE(run.out.find("good.htm\tgood.htm"), std::string::npos) << run.out;
}

TEST_F(QuorvelCheckTest, EveryPageOfASiteIsRewrittenBeforeAnyIsChecked) {
  // a.htm, checked before b.htm, sees b.htm without its empty lines too.
  site_.Write("a.htm", "<a href=\"b.htm\">\n");
  site_.Write("b.htm", "x\n\n\n\ny\n");
  site_.Write("c.htm", "<a href=\"b.htm\">\n");
  // -j 1 forces one job, making the page order the only order and the test deterministic.
  const Invocation run = Check("--erase-empty-lines -j 1 --format tsv --log-folder '" +
                               logs_.path() + "' '" + site_.path() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // b.htm's size is 4 bytes for both linking pages: "x\n\n\n\ny\n" (7 bytes) becomes "x\ny\n" once
  // its three empty lines are erased.
  EXPECT_EQ(run.out, (site_ / "a.htm") + "\tb.htm\t-\t4\tExisting link\tdocument\t1\t10\n" +
                         (site_ / "c.htm") + "\tb.htm\t-\t4\tExisting link\tdocument\t1\t10\n");
  // The log still names the size the page had before.
  EXPECT_NE(logs_.Read("quorvel-site/b.htm.log.txt").find("Page lenght: 7 bytes."),
            std::string::npos);
}

// Runs that change files give the same output and leave the same files
// whatever the number of jobs: pages are rewritten before any is checked,
// and repairs are made in page order, each document once.
TEST_F(QuorvelCheckTest, SiteRunsThatChangeFilesAreTheSameEveryTime) {
  // A base template only, so every repaired document is "<title>Name</title>" plus two CRLFs.
  TempFolder home;
  home.Write("Templates/base/base.voz", "<title>#%Title%#</title>\r\n");
  home.Write("Templates/base/base.dat", "@Description:x\r\nTitle=@filetitle\r\n");
  TempFolder original;
  // shared.htm has an empty line and an anchor "here" that every page links to, so rewriting it
  // must not disturb the anchor checks.
  original.Write("shared.htm", "<a href=\"/p00.htm\">\n\n<p id=\"here\">\n");
  // 80 pages named p00 to p79. The zero pad for i < 10 keeps byte order equal to numeric order.
  for (int i = 0; i < 80; ++i) {
    const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".htm";
    // Every page asks for new/made.htm, which does not exist yet. Autorepair must make it once,
    // from the first page in order, whichever job gets there first.
    original.Write(name,
                   "<a href=\"/shared.htm#here\">\n\n<a href=\"new/made.htm\">\n"
                   "<a href=\"new/made.htm#x\"><a href=\"also.htm\">\n\n"
                   "<a href=\"only" +
                       std::to_string(i % 7) + ".htm\">\n");
  }
  // Each run starts from a fresh copy of the same files, so runs are comparable byte for byte.
  const auto run_site = [&](const std::string& jobs) {
    std::filesystem::remove_all(site_.path());
    std::filesystem::remove_all(logs_.path());
    std::filesystem::copy(original.path(), site_.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(logs_.path());
    // --local makes root-relative links relative, and --erase-empty-lines removes empty lines.
    // Both rewrite pages before any check.
    const Invocation run = Check(
        "--no-settings --local --erase-empty-lines --autorepair "
        "--check-anchors --format tsv -j " +
            jobs + " --log-folder '" + logs_.path() + "' '" + site_.path() + "'",
        home.path());
    EXPECT_EQ(run.status, 1) << run.err;
    // The returned string joins stdout, stderr and every file with its bytes below the site and
    // the log folder, so any difference between runs is caught.
    return run.out + run.err + quorvel::testing::FilesBelow(site_.path()) +
           quorvel::testing::FilesBelow(logs_.path());
  };
  // The one-job run is the reference the four-job runs must match.
  const std::string one_job = run_site("1");
  // Each shared document was made once, by the first page that needed it.
  EXPECT_EQ(site_.Read("new/made.htm"), "<title>Made</title>\r\n\r\n");
  // Empty lines are erased and "/shared.htm" becomes "shared.htm", since --local turned the root
  // link relative.
  EXPECT_EQ(site_.Read("p01.htm"),
            "<a href=\"shared.htm#here\">\n<a href=\"new/made.htm\">\n"
            "<a href=\"new/made.htm#x\"><a href=\"also.htm\">\n"
            "<a href=\"only1.htm\">\n");
  // p00.htm, checked first, sees shared.htm rewritten all the same.
  const std::string made = "\tmade.htm\tnew/\t23\tRepaired link";
  // shared.htm is 33 bytes after both rewrites: `<a href="p00.htm">` plus a newline (19) and `<p
  // id="here">` plus a newline (14). Its original 35 bytes lost one empty line and one "/".
  const std::vector<std::string> rows = {"/p00.htm\tshared.htm#here\t-\t33\tExisting link\t",
                                         "/p00.htm" + made,
                                         "/p01.htm\tmade.htm\tnew/\t23\tExisting link\t"};
  for (const std::string& row : rows) {
    EXPECT_NE(one_job.find(row), std::string::npos) << row << "\n" << one_job.substr(0, 2000);
  }
  // find and rfind agree only if "Repaired link" for made.htm appears once, so a second repair of
  // the same document would fail here.
  EXPECT_EQ(one_job.find(made), one_job.rfind(made));
  // Twenty four-job runs make a race in page order or repairs likely to show at least once.
  for (int run = 0; run < 20; ++run) {
    const std::string four_jobs = run_site("4");
    ASSERT_EQ(four_jobs, one_job) << "run " << run;
  }
}

TEST_F(QuorvelCheckTest, AFailedRewriteSaysWhyAndExitsWithThree) {
  // A CRLF line end then an empty line, so --erase-empty-lines has something to remove, and a root
  // link "/a.htm" for --local to turn relative.
  const std::string before = "<a href=\"/a.htm\">\r\n\r\n";
  const std::string page = site_.Write("index.htm", before);
  // The second hard link in the site makes the page unwritable in place for both rewriting
  // options.
  ASSERT_EQ(::link(page.c_str(), (site_ / "other.htm").c_str()), 0);
  for (const char* option : {"--erase-empty-lines", "--local"}) {
    const Invocation run = Check(std::string(option) + " --format tsv --log-folder '" +
                                 logs_.path() + "' '" + page + "'");
    // Status 3: the page was read but could not be rewritten, and the message says why.
    EXPECT_EQ(run.status, 3) << option;
    EXPECT_NE(run.err.find(page + " has 2 hard links"), std::string::npos) << run.err;
    EXPECT_EQ(site_.Read("index.htm"), before);
  }
  // Only the two original names remain, so no temporary file from a refused rewrite is left
  // behind.
  EXPECT_EQ(quorvel::testing::NamesIn(site_.path()),
            (std::vector<std::string>{"index.htm", "other.htm"}));
}

// Name comparisons are exact bytes, so on a case-sensitive file system Log.html and log.html are
// different files.
TEST_F(QuorvelCheckTest, TheLogTouchesOnlyItsExactName) {
  // A page whose name differs from the log's only in case stays.
  const std::string page = site_.Write("Log.html", "<p>#%Rate%#</p>\r\n");
  // The log folder is the page's own folder, so the HTML log lands beside the page under a name
  // differing only in case.
  Invocation run = Check("--html-log --log-folder '" + site_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(site_.Read("Log.html"), "<p>#%Rate%#</p>\r\n");
  // The page text appears in the HTML log as escaped text, and "#%Rate%#" stays literal rather
  // than being filled in as a template slot.
  EXPECT_NE(site_.Read("log.html").find("&lt;p&gt;#%Rate%#&lt;/p&gt;"), std::string::npos);

  // A foreign file named LOG.TXT sits where the text log goes. The run must write log.txt beside
  // it and leave it as is.
  logs_.Write("LOG.TXT", "another program's log");
  run = Check("--log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(logs_.Read("LOG.TXT"), "another program's log");
  EXPECT_EQ(quorvel::testing::NamesIn(logs_.path()),
            (std::vector<std::string>{"LOG.TXT", "log.txt"}));

  // The log would be the page itself: refused before anything is written,
  // the page kept.
  const std::string log_page = logs_.Write("log.txt", "<p>page</p>\r\n");
  // The page is the very file the log would be written to. The run refuses with status 2 before
  // opening it for writing.
  run = Check("--log-folder '" + logs_.path() + "' '" + log_page + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the log " + log_page + " is the page " + log_page), std::string::npos)
      << run.err;
  EXPECT_EQ(logs_.Read("log.txt"), "<p>page</p>\r\n");
}

// What a run writes is worked out before it writes anything: the output, a
// report or a log on a page it reads, or on another thing it writes, is refused with
// exit 2 and both named, and every file stays as it was.
TEST_F(QuorvelCheckTest, TheRunNeverWritesOverWhatItReads) {
  // Fixtures for the cases below: the site's page, a second page in a subfolder, a hard link to
  // the page, and a relative symbolic link named alias.json that points at out.json.
  const std::string page = site_.Write("index.htm", "<a href=\"gone.htm\">\r\n");
  const std::string other = site_.Write("sub/other.htm", "<a href=\"../index.htm\">\r\n");
  ASSERT_EQ(::link(page.c_str(), (work_ / "twin.htm").c_str()), 0);
  ASSERT_EQ(::symlink("out.json", (work_ / "alias.json").c_str()), 0);
  // quorvel-site is the folder a site run writes its logs into, below the chosen log folder.
  const std::string tree = logs_ / "quorvel-site";
  const std::string in_tree = logs_.Write("quorvel-site/index.html", "<p>a page</p>\r\n");
  const std::string logs = "--log-folder '" + logs_.path() + "' ";
  // Each case is an argument list and the message the refusal must contain. Both paths are named
  // so the user sees what clashed.
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      // One page.
      {"--output '" + page + "' '" + page + "'", "the output " + page + " is the page " + page},
      {"--output '" + (work_ / "twin.htm") + "' '" + page + "'",
       "the output " + (work_ / "twin.htm") + " is the page " + page},
      {"--output '" + (logs_ / "log.txt") + "' '" + page + "'",
       "the output " + (logs_ / "log.txt") + " is the log"},
      // Many pages.
      {"--output '" + other + "' '" + site_.path() + "'",
       "the output " + other + " is a page of the folder " + site_.path()},
      {"'" + page + "' '" + in_tree + "'", "the log folder " + tree + " holds the page " + in_tree},
      {"'" + tree + "'", "the log folder " + tree + " holds the folder " + tree},
      {"--output '" + (tree + "/index.txt") + "' '" + site_.path() + "'",
       "the output " + tree + "/index.txt lies in the log folder " + tree},
      // The reports, as the output.
      {"--report junit='" + page + "' '" + page + "'",
       "the report " + page + " is the page " + page},
      {"--report sarif='" + (logs_ / "log.txt") + "' '" + page + "'",
       "the report " + (logs_ / "log.txt") + " is the log"},
      {"--report junit='" + (tree + "/links.xml") + "' '" + site_.path() + "'",
       "the report " + tree + "/links.xml lies in the log folder " + tree},
      {"--output '" + (work_ / "out.json") + "' --report json='" + (work_ / "alias.json") + "' '" +
           page + "'",
       "the report " + (work_ / "alias.json") + " is the output " + (work_ / "out.json")},
  };
  // A snapshot of every file below the site and the log folder. Each refused run must leave it
  // unchanged.
  const std::string before =
      quorvel::testing::FilesBelow(site_.path()) + quorvel::testing::FilesBelow(logs_.path());
  for (const auto& c : cases) {
    // JSON is chosen so an output written before the refusal would show on stdout.
    const Invocation run = Check("--format json " + logs + c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find("quorvel-check: " + c.message), std::string::npos) << c.args << "\n"
                                                                              << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        quorvel::testing::FilesBelow(site_.path()) + quorvel::testing::FilesBelow(logs_.path()),
        before)
        << c.args;
  }
}

// A link named as a page is a page of the site only when it leads inside
// the site, and a page is rewritten only where it really is inside it: a
// link's maker cannot steer a rewrite to a file elsewhere.
TEST_F(QuorvelCheckTest, RewritesStayInsideTheSite) {
  // A file outside the site, and two symbolic links inside it: one pointing out, one pointing at a
  // real page of the site.
  const std::string victim = work_.Write("victim.htm", "keep\n\nme\n");
  site_.Write("index.htm", "a\n\nb\n");
  site_.Write("real/inside.htm", "c\n\nd\n");
  ASSERT_EQ(::symlink(victim.c_str(), (site_ / "outside.htm").c_str()), 0);
  ASSERT_EQ(::symlink("real/inside.htm", (site_ / "alias.htm").c_str()), 0);
  // A site run follows only links that lead inside the site. outside.htm gets no log, while
  // alias.htm is checked and real/inside.htm is rewritten.
  Invocation run = Check("--erase-empty-lines --format tsv --log-folder '" + logs_.path() + "' '" +
                         site_.path() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(work_.Read("victim.htm"), "keep\n\nme\n");
  // The page behind alias.htm loses its empty line, and the file outside the site keeps its own.
  EXPECT_EQ(site_.Read("real/inside.htm"), "c\nd\n");
  EXPECT_EQ(site_.Read("index.htm"), "a\nb\n");
  EXPECT_NE(logs_.Read("quorvel-site/alias.htm.log.txt"), "<missing>");
  EXPECT_EQ(logs_.Read("quorvel-site/outside.htm.log.txt"), "<missing>");

  // Named on its own, the link is checked but not rewritten.
  run = Check("--erase-empty-lines --format tsv --log-folder '" + logs_.path() + "' '" +
              (site_ / "outside.htm") + "'");
  // Named directly, the link is still checked, but the rewrite is refused because the real file
  // lies outside the site root. The run exits 3.
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("lies outside the site root " + site_.path() + "/"), std::string::npos)
      << run.err;
  EXPECT_EQ(work_.Read("victim.htm"), "keep\n\nme\n");
}

// The run's own logs are never pages of the site, however the log folder is
// named, so a site does not grow with each run.
TEST_F(QuorvelCheckTest, TheLogFolderIsLeftOutWhereverALinkPutsIt) {
  // The log folder is a symbolic link back to the site itself, so the logs are written inside the
  // site under another name.
  site_.Write("index.htm", "<a href=\"gone.htm\">\n");
  const std::string through = work_ / "logs-link";
  ASSERT_EQ(::symlink(site_.path().c_str(), through.c_str()), 0);
  const std::string args =
      "--html-log --format tsv --log-folder '" + through + "' '" + site_.path() + "'";
  // Two identical runs: the second sees the logs of the first inside the site and must skip them.
  const Invocation first = Check(args);
  const Invocation second = Check(args);
  EXPECT_EQ(first.status, 1) << first.err;
  EXPECT_EQ(second.out, first.out);
  // Only index.htm's broken link makes a row. One newline means the log files written by the first
  // run were not checked as pages.
  EXPECT_EQ(Occurrences(second.out, "\n"), 1) << second.out;
  EXPECT_NE(site_.Read("quorvel-site/index.htm.log.html"), "<missing>");
}

// Without a chosen log folder a site run logs into a folder of the user's
// own; a log folder that is a link, or another user's, is refused.
TEST_F(QuorvelCheckTest, SiteLogsGoToAFolderOfTheUsersOwn) {
  // --no-settings keeps the store from adding options. Both pages have no links, so the run exits
  // 0.
  site_.Write("a.htm", "x\n");
  site_.Write("b.htm", "y\n");
  Invocation run = Check("--no-settings --format tsv '" + site_.path() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // With no log folder chosen, site logs land below the state folder work_/state.
  EXPECT_NE(work_.Read("state/quorvel/quorvel-site/a.htm.log.txt"), "<missing>");
  // work_ holds only the state folder and the fixture's own files, so nothing else was created in
  // it.
  EXPECT_EQ(quorvel::testing::NamesIn(work_.path()),
            (std::vector<std::string>{"state", "stderr.txt", "stdin.txt"}));

  // Where that folder cannot be, a fresh folder only the user may enter.
  work_.Write("blocked", "a file, not a folder");
  // XDG_STATE_HOME names a regular file, so the usual state folder cannot be made.
  runner_ = "env XDG_STATE_HOME='" + (work_ / "blocked") + "' ";
  run = Check("--no-settings --format tsv '" + site_.path() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> fresh;
  // The fresh folder is found by its "quorvel-" name prefix. Exactly one must exist.
  for (const std::string& name : quorvel::testing::NamesIn(work_.path())) {
    if (name.starts_with("quorvel-")) fresh.push_back(name);
  }
  ASSERT_EQ(fresh.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat((work_ / fresh[0]).c_str(), &info), 0);
  // Mode 0700 lets only the owner list or enter the fresh log folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(work_.Read(fresh[0] + "/quorvel-site/b.htm.log.txt"), "<missing>");
  runner_.clear();

  // Another user's folder, or a link, decides where the logs would land.
  TempFolder elsewhere;
  // The site log folder is a symbolic link elsewhere. Following it would put the logs in a folder
  // the user did not choose.
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (logs_ / "quorvel-site").c_str()), 0);
  run = Check("--format tsv --log-folder '" + logs_.path() + "' '" + site_.path() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(
      run.err.find("cannot use the folder " + (logs_ / "quorvel-site") + ": it is a symbolic link"),
      std::string::npos)
      << run.err;
  // The link's target stays empty, so nothing was written through the link.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  // Only root can give a folder to another owner, so this part runs only as root.
  if (::geteuid() == 0) {
    std::filesystem::remove(logs_ / "quorvel-site");
    std::filesystem::create_directory(logs_ / "quorvel-site");
    // 65534 is just a user id other than the running one.
    ASSERT_EQ(::chown((logs_ / "quorvel-site").c_str(), 65534, 65534), 0);
    run = Check("--format tsv --log-folder '" + logs_.path() + "' '" + site_.path() + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("it belongs to another user"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(logs_ / "quorvel-site"));
  }
}

// A page that cannot be read and a folder that cannot be listed are
// findings of the site run in every output, never passing pages: exit 2,
// an error testcase in JUnit, an error in SARIF, no rating, no log.
TEST_F(QuorvelCheckTest, WhatASiteRunCannotReadIsAnErrorEverywhere) {
  // good.htm is the only page that can be rated, giving the single 5/5 in the totals.
  site_.Write("good.htm", "<a href=\"good.htm\">\n");
  const std::string locked = site_.Write("locked.htm", "<a href=\"gone.htm\">\n");
  // closed/ becomes unlistable, so hidden.htm below it is not reached and the folder itself is the
  // finding.
  site_.Write("closed/hidden.htm", "x\n");
  ::chmod(locked.c_str(), 0);
  ::chmod((site_ / "closed").c_str(), 0);
  RunAsAnotherUserWhenRoot();
  // --html-log makes the run write an HTML index below work_/logs, which the other user can
  // create.
  const std::string common = "--no-settings --html-log --log-folder '" + (work_ / "logs") + "' ";
  const std::string folder = "'" + site_.path() + "'";
  const std::string read_error = "cannot read " + locked + ": Permission denied";
  const std::string list_error =
      "cannot list the folder " + (site_ / "closed") + ": Permission denied";

  // The default format is the table, which lists the folder and the page under their own headings.
  const Invocation table = Check(common + folder);
  EXPECT_EQ(table.status, 2) << table.err;
  EXPECT_NE(table.out.find("closed/\n       -  Cannot be read         " + list_error + "\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("locked.htm\n       -  Cannot be read         " + read_error),
            std::string::npos)
      << table.out;
  // The page row shows 0 objects, 0 warnings and 1 error, and "-" in place of a rating.
  EXPECT_NE(table.out.find("locked.htm        0         0       1        0       -\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("Pages per rating:  5/5: 1,"), std::string::npos) << table.out;
  // The HTML index lists both unreadable items, each as one error without a rating.
  const std::string index = work_.Read("logs/quorvel-site/index.html");
  EXPECT_NE(index.find("<td>locked.htm</td><td>-</td><td>1</td><td>0</td><td>cannot be read: " +
                       read_error + "</td>"),
            std::string::npos)
      << index;
  EXPECT_NE(index.find("<td>closed/</td><td>-</td><td>1</td>"), std::string::npos) << index;
  // No per-page log is written for a page that could not be read.
  EXPECT_EQ(work_.Read("logs/quorvel-site/locked.htm.log.html"), "<missing>");

  const Invocation junit = Check(common + "--format junit " + folder);
  EXPECT_EQ(junit.status, 2);
  // Valid writes the report to a file and runs the schema check on it.
  EXPECT_TRUE(Valid("junit", junit.out)) << junit.out;
  // Each unreadable item is a JUnit error, not a failure, so the two are told apart from broken
  // links.
  EXPECT_EQ(Occurrences(junit.out, "<error type=\"unreadable\""), 2) << junit.out;
  EXPECT_NE(junit.out.find("<testsuite name=\"locked.htm\" tests=\"1\" failures=\"0\" "
                           "errors=\"1\" skipped=\"0\">\n    <testcase name=\"Cannot be read: "),
            std::string::npos)
      << junit.out;

  const Invocation sarif = Check(common + "--format sarif " + folder);
  EXPECT_EQ(sarif.status, 2);
  EXPECT_TRUE(Valid("sarif", sarif.out)) << sarif.out;
  std::vector<std::string> results;
  const Json sarif_log = Json::parse(sarif.out);
  // Each SARIF result is reduced to "ruleId level" so the comparison covers both fields.
  for (const Json& result : sarif_log["runs"][0]["results"]) {
    results.push_back(result["ruleId"].get<std::string>() + " " +
                      result["level"].get<std::string>());
  }
  EXPECT_EQ(results, (std::vector<std::string>{"unreadable error", "unreadable error"}));

  // Two unreadable findings: the page and the folder.
  const Json json = Json::parse(Check(common + "--format json " + folder).out);
  EXPECT_EQ(json["totals"]["findings"]["unreadable"], 2);
  EXPECT_EQ(json["totals"]["ratings"]["5"], 1);
  for (const Json& page : json["pages"]) {
    // A page without a rating has exactly one page-level finding, its unreadable one. A rated page
    // has none.
    EXPECT_EQ(page["rating"].is_null(), page["findings"].size() == 1) << page;
  }
}

// Page names are text in every output: in the HTML index a link to a log
// is relative and holds no scheme; tables show control characters as \xNN.
TEST_F(QuorvelCheckTest, PageNamesCannotSteerTheIndexOrTheTerminal) {
  // A page name that looks like a URL scheme must stay a relative file name in the index.
  site_.Write("javascript:alert(1).htm", "<a href=\"gone.htm\">\n");
  // A page name and a link holding BEL and escape sequences, which a terminal would otherwise act
  // on.
  site_.Write("bell\a\x1b[31m.htm", "<a href=\"x\x1b]0;title\a.htm\">\n");
  const Invocation run =
      Check("--html-log --log-folder '" + logs_.path() + "' '" + site_.path() + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  // No raw escape or bell byte reaches stdout; each control byte is shown as \x followed by two
  // upper-case hex digits.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\a'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("bell\\x07\\x1B[31m.htm\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("x\\x1B]0;title\\x07.htm"), std::string::npos) << run.out;
  const std::string index = logs_.Read("quorvel-site/index.html");
  // The colon is percent-encoded and the name gets a "./" prefix, so the browser reads a relative
  // path, not a scheme.
  EXPECT_NE(index.find("<a href=\"./javascript%3Aalert(1).htm.log.html\">"), std::string::npos)
      << index;
  EXPECT_EQ(index.find("href=\"javascript:"), std::string::npos) << index;

  // A second run without --html-log writes the text index, which must escape control bytes in the
  // same way.
  Check("--log-folder '" + logs_.path() + "' '" + site_.path() + "'");
  const std::string text_index = logs_.Read("quorvel-site/index.txt");
  EXPECT_EQ(text_index.find('\x1b'), std::string::npos) << text_index;
  EXPECT_NE(text_index.find("bell\\x07\\x1B[31m.htm\t4/5"), std::string::npos) << text_index;
}

TEST_F(QuorvelCheckTest, TheBannerNeverGoesThroughALinkAndAFailedCopyIsAWarning) {
  // A file outside the log folder that a symbolic link in the log folder points at.
  const std::string victim = work_.Write("victim.txt", "precious");
  ::chmod(logs_.path().c_str(), 01777);
  // The banner's name is taken by a symbolic link to that file. Copying the banner must replace
  // the link, not write through it.
  ASSERT_EQ(::symlink(victim.c_str(), (logs_ / "quorvel98.gif").c_str()), 0);
  const std::string page = site_.Write("index.htm", "x\r\n");
  Invocation run = Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(work_.Read("victim.txt"), "precious");
  struct stat banner {};
  // lstat looks at the name itself, so a regular file here shows the link was replaced.
  ASSERT_EQ(::lstat((logs_ / "quorvel98.gif").c_str(), &banner), 0);
  EXPECT_TRUE(S_ISREG(banner.st_mode));

  TempFolder other_logs;
  // A folder occupies the banner's name, so the copy cannot succeed.
  other_logs.Write("quorvel98.gif/in-the-way", "");
  run = Check("--html-log --log-folder '" + other_logs.path() + "' '" + page + "'");
  // A failed banner copy is only a warning. The log is still written, and the status stays 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("quorvel-check: warning: the banner was not copied: "), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("the log was not written"), std::string::npos) << run.err;
  EXPECT_NE(other_logs.Read("log.html"), "<missing>");
}

TEST_F(QuorvelCheckTest, ThePageNameIsTextInTheHtmlLog) {
  // A page name holding an HTML tag, used to check the log escapes the name.
  const std::string page = site_.Write("x<img src=x onerror=alert(1)>.htm", "x\r\n");
  const Invocation run = Check("--html-log --log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string log = logs_.Read("log.html");
  // The name appears with < and > escaped, so no img element is created in the log.
  EXPECT_EQ(log.find("<img src=x"), std::string::npos);
  EXPECT_NE(log.find("x&lt;img src=x onerror=alert(1)&gt;.htm"), std::string::npos);
}

// The command line only reads the desktop program's store: it creates
// nothing, changes nothing, and says when it cannot use what is there.
TEST_F(QuorvelCheckTest, TheSettingsStoreIsReadOnlyAndCheckedBeforeUse) {
  // The desktop program's store is at this path below work_.
  const std::string db = work_ / "config/Quorvel/settings.db";
  {
    auto opened = quorvel::SqliteSettingsStore::Open(db);
    ASSERT_TRUE(opened.ok()) << opened.error().Message();
    auto& store = *opened;
    // Thirty 400-byte values make the file span more than three 4096-byte pages, so damage can
    // fall after the first page.
    for (int i = 0; i < 30; ++i) {
      EXPECT_TRUE(
          store->SaveSetting("ObjectsSizes", "EXT" + std::to_string(i), std::string(400, 'v')));
    }
  }
  std::string damaged = work_.Read("config/Quorvel/settings.db");
  ASSERT_GT(damaged.size(), 3 * 4096u);
  // Every seventh byte from 4104 up to 12288 is overwritten, leaving the first 4096-byte page
  // whole. The file still opens as a database but its content is damaged.
  for (std::size_t at = 4096 + 8; at < 3 * 4096; at += 7) damaged[at] = '\xA5';

  const std::string page = site_.Write("index.htm", "x\r\n");
  // Three broken stores: empty, plain text, and damaged, each with the reason its message must
  // contain.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "it is not a Quorvel settings store"},
      {"text", "name=value\n", "file is not a database"},
      {"damaged", damaged, "damaged"},
  };
  for (const auto& c : cases) {
    work_.Write("config/Quorvel/settings.db", c.bytes);
    const Invocation run = Check("--format tsv --log-folder '" + logs_.path() + "' '" + page + "'");
    // A store that cannot be used costs a warning on stderr. The run itself goes on with the
    // first-start options and exits 0.
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("cannot read the settings store " + db + ": "), std::string::npos)
        << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("; using the first-start options"), std::string::npos) << run.err;
    // The bytes are unchanged, so the run did not repair or rewrite the store.
    EXPECT_EQ(work_.Read("config/Quorvel/settings.db"), c.bytes) << c.name;
    // Only settings.db is in the folder, so no journal or other side file was created by opening
    // it.
    EXPECT_EQ(quorvel::testing::NamesIn(work_ / "config/Quorvel"),
              std::vector<std::string>{"settings.db"});
  }
}

TEST_F(QuorvelCheckTest, TheTableShowsControlCharactersFromLinks) {
  // The link holds ESC sequences, which the table must show as text rather than send to the
  // terminal.
  const std::string page = site_.Write("index.htm", "<a href=\"a\x1b[2J\x1b[31mred.htm\">\r\n");
  const Invocation run = Check("--log-folder '" + logs_.path() + "' '" + page + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_NE(run.out.find("a\\x1B[2J\\x1B[31mred.htm"), std::string::npos) << run.out;
}

TEST_F(QuorvelCheckTest, ScriptTextOfGeneratedApiDocsHoldsNoLinks) {
  // A page as API documentation generators write it: HTML inside script
  // strings, JSON data and template literals, and a conditional comment.
  const std::string page =
      std::string(QUORVEL_PAGES_DIR) + "/api-reference/crate/mycrate/struct.Thing.html";
  // The page comes from the test data folder. Every link and anchor is checked, so any link
  // wrongly found in script text would show up as a row.
  const Invocation run = Check(
      "--no-settings --every-link --check-anchors --format tsv "
      "--log-folder '" +
      logs_.path() + "' '" + page + "'");
  // Exit 0: all links found are real and resolve.
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string names;
  std::size_t start = 0;
  // Each TSV row is split at tabs; the second field is the link's name, and the names are joined
  // with spaces for one comparison.
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::size_t name = run.out.find('\t', start) + 1;
    names += run.out.substr(name, run.out.find('\t', name) - name) + ' ';
  }
  // The expected list holds only links from the markup, in page order.
  EXPECT_EQ(names,
            "normalize.css rustdoc.css storage.js sidebar-items.js main.js noscript.css "
            "favicon.svg #main-content index.html #fields #impl-Send-for-Thing #fields "
            "#structfield.v Vec.html ");
}

TEST_F(QuorvelCheckTest, WebLinksAreAskedOnceEachWhenSwitchedOn) {
  using quorvel::web::HttpReply;
  using quorvel::web::HttpRequest;
  // The handler's replies: /Docs/OK gets the default reply, /loop redirects to itself, and every
  // other path gets 404.
  const auto started = quorvel::web::LoopbackHttpServer::Start([](const HttpRequest& request) {
    HttpReply reply;
    if (request.path == "/Docs/OK") return reply;  // paths keep their letter case
    if (request.path == "/loop") {
      reply.status = 302;
      reply.reason = "Found";
      reply.headers = {{"Location", "/loop"}};
      return reply;
    }
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
  });
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  // The same address is linked twice, once with "#part". A fragment must not cause a second
  // request.
  const std::string ok = server->Url("/Docs/OK");
  const std::string page = site_.Write(
      "index.htm", "<a href=\"" + ok + "#part\">\n<a href=\"" + server->Url("/missing") +
                       "\"><a href=\"" + ok + "\">\n<a href=\"" + server->Url("/loop") +
                       "\">\n<a href=\"" + server->Url("/skip/me") + "\">\n");
  const std::string common = "--log-folder '" + logs_.path() + "' '" + page + "'";

  // Nothing is asked unless it is switched on.
  Invocation run = Check("--format tsv " + common);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server->TotalCount(), 0);

  // /skip/ is excluded, so /skip/me is never asked.
  run = Check("--check-web --every-link --exclude /skip/ --format json " + common);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("\"kind\": \"broken-web-link\", \"status\": \"Broken web link (404)\", "
                         "\"line\": 2, \"column\": 10, \"http_status\": 404, \"web_error\": null"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"status\": \"Broken web link (too many redirects)\", \"line\": 3, "
                         "\"column\": 10, \"http_status\": null, \"web_error\": \"too many "
                         "redirects\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"errors\": 2"), std::string::npos);
  // Requests are counted per path, so one count for /Docs/OK shows the two links shared one
  // answer.
  EXPECT_EQ(server->Count("/Docs/OK"), 1);  // once, with or without its '#' part
  // A 404 to HEAD is asked again with GET before the link is called broken, so the path is counted
  // twice.
  EXPECT_EQ(server->Count("/missing"), 2);  // HEAD, then GET
  EXPECT_EQ(server->Count("/skip/me"), 0);
  const std::string log = logs_.Read("log.txt");
  EXPECT_NE(log.find("Error 1 at line 2: Web link not reachable: 404 Not Found.\r\n"),
            std::string::npos)
      << log;

  // A site run asks each address once, however many pages link to it.
  site_.Write("more/second.htm", "<a href=\"" + ok + "\"><img src=\"x.gif\">\n");
  // The count so far is kept, because the site run below is compared against it.
  const int asked_before = server->Count("/Docs/OK");
  // --no-cache keeps an earlier answer from hiding a request. With two jobs and two pages linking
  // /Docs/OK, the address must still be asked only once in this run.
  run = Check("--check-web --no-cache -j 2 --format tsv --log-folder '" + logs_.path() + "' '" +
              site_.path() + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(server->Count("/Docs/OK"), asked_before + 1);

  // A zero timeout and an invalid regular expression are both usage errors.
  run = Check("--check-web --web-timeout 0 " + common);
  EXPECT_EQ(run.status, 2);
  run = Check("--check-web --exclude '(' " + common);
  EXPECT_EQ(run.status, 2);
}

// Working answers are kept in $XDG_CACHE_HOME/quorvel for the next run,
// which asks only what the cache cannot answer.
TEST_F(QuorvelCheckTest, TheNextRunAsksOnlyWhatTheCacheCannotAnswer) {
  using quorvel::web::HttpReply;
  using quorvel::web::HttpRequest;
  // /fine and /target get the default reply, /moved sends a permanent redirect to /target, and
  // /gone gets 404.
  const auto started = quorvel::web::LoopbackHttpServer::Start([](const HttpRequest& request) {
    HttpReply reply;
    if (request.path == "/moved") {
      reply.status = 301;
      reply.reason = "Moved Permanently";
      reply.headers = {{"Location", "/target"}};
    } else if (request.path == "/gone") {
      reply.status = 404;
      reply.reason = "Not Found";
    }
    return reply;
  });
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  const std::string page = site_.Write(
      "index.htm", "<a href=\"" + server->Url("/fine") + "\">\n<a href=\"" + server->Url("/gone") +
                       "\">\n<a href=\"" + server->Url("/moved") + "\">\n");
  // Each run must exit 1 for /gone, have an empty stderr, and return the parsed JSON.
  const auto run = [&](const std::string& flags) {
    const Invocation invocation = Check("--no-settings --check-web --format json " + flags +
                                        " --log-folder '" + logs_.path() + "' '" + page + "'");
    EXPECT_EQ(invocation.status, 1) << invocation.err;
    EXPECT_EQ(invocation.err, "");
    return Json::parse(invocation.out);
  };
  // Only HEAD requests are counted, so the GET that follows a 404 does not change these numbers.
  const auto asked = [&](const std::string& path) { return server->Count("HEAD", path); };

  Json first = run("");
  // The third object is the link to /moved. Its status and redirected_to name the target it led
  // to.
  const Json& moved = first["pages"][0]["objects"][2];
  EXPECT_EQ(moved["status"], "Web link (redirected to " + server->Url("/target") + ")");
  EXPECT_EQ(moved["redirected_to"], server->Url("/target"));
  EXPECT_EQ(first["pages"][0]["objects"][0]["redirected_to"], nullptr);
  // /fine and /moved both count as working, so web_links_fine is 2.
  EXPECT_EQ(first["totals"]["web_links_fine"], 2);
  EXPECT_EQ(first["totals"]["web_links_from_cache"], 0);
  // The cache file is created below work_/cache.
  EXPECT_TRUE(std::filesystem::is_regular_file(work_ / "cache/quorvel/web-answers.db"));

  Json second = run("");
  EXPECT_EQ(asked("/fine"), 1);
  EXPECT_EQ(asked("/moved"), 1);
  // /gone was asked in both runs, while /fine and /moved were answered from the cache on the
  // second.
  EXPECT_EQ(asked("/gone"), 2);  // broken answers are always asked again
  // web_links_asked counts every web link, cached or not: 3 here, 2 of them from the cache.
  EXPECT_EQ(second["totals"]["web_links_asked"], 3);
  EXPECT_EQ(second["totals"]["web_links_from_cache"], 2);
  EXPECT_EQ(second["pages"][0]["objects"][2]["redirected_to"], server->Url("/target"));
  EXPECT_EQ(second["totals"]["errors"], first["totals"]["errors"]);

  // --cache-age 0 treats every cached answer as too old, so /fine is asked again.
  run("--cache-age 0");
  EXPECT_EQ(asked("/fine"), 2);
  // An answer only moments old is within 2 hours, so the count stays 2.
  run("--cache-age=2h");
  EXPECT_EQ(asked("/fine"), 2);
  // --no-cache asks everything, so nothing comes from the cache.
  Json uncached = run("--no-cache");
  EXPECT_EQ(asked("/fine"), 3);
  EXPECT_EQ(uncached["totals"]["web_links_from_cache"], 0);

  // A cache that cannot be opened costs a warning, not the run.
  std::filesystem::remove(work_ / "cache/quorvel/web-answers.db");
  // A folder in the cache file's place cannot be opened as the cache.
  std::filesystem::create_directories(work_ / "cache/quorvel/web-answers.db");
  const Invocation warned = Check("--no-settings --check-web --format json --log-folder '" +
                                  logs_.path() + "' '" + page + "'");
  // The run still exits 1 with a warning, and /fine is asked once more because no cache answered
  // it.
  EXPECT_EQ(warned.status, 1);
  EXPECT_NE(warned.err.find("warning: web answers are not cached"), std::string::npos)
      << warned.err;
  EXPECT_EQ(asked("/fine"), 4);
}

TEST_F(QuorvelCheckTest, WebOptionsReachTheServerAndBadValuesAreUsageErrors) {
  using quorvel::web::HttpReply;
  using quorvel::web::HttpRequest;
  // A self-signed certificate for the loopback address makes the server speak TLS.
  const auto certificate = quorvel::web::MakeSelfSignedCertificate("127.0.0.1");
  ASSERT_TRUE(certificate.ok()) << certificate.error().Message();
  // The mutex guards the set of user agents, since the handler and the test read and write it.
  std::mutex mutex;
  std::set<std::string> agents;
  const auto started = quorvel::web::LoopbackHttpServer::Start(
      [&](const HttpRequest& request) {
        const std::lock_guard lock(mutex);
        agents.insert(request.Header("User-Agent"));
        HttpReply reply;
        // /teapot answers 418. Other paths answer 403 unless the X-Token header is "abc".
        if (request.path == "/teapot") {
          reply.status = 418;
          reply.reason = "I'm a teapot";
        } else if (request.Header("X-Token") != "abc") {
          reply.status = 403;
          reply.reason = "Forbidden";
        }
        return reply;
      },
      "127.0.0.1", {}, &*certificate);
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  // The certificate is written out as a PEM file for --ca-file.
  const std::string ca_file = work_.Write("staging.pem", certificate->certificate_pem);
  const std::string page =
      site_.Write("index.htm", "<a href=\"" + server->Url("/private") + "\">\n<a href=\"" +
                                   server->Url("/teapot") + "\">\n");
  const std::string common =
      "--no-settings --check-web --no-cache --log-folder '" + logs_.path() + "' '" + page + "'";

  // The certificate is not trusted without an option. Both links fail the TLS handshake, and no
  // request reaches the handler.
  Invocation run = Check(common);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Occurrences(run.out, "Broken web link (TLS: self-signed certificate)"), 2) << run.out;
  EXPECT_EQ(server->TotalCount(), 0);

  // The header, user agent and accepted statuses together make both links work.
  const std::string told =
      " --header 'X-Token: abc' --user-agent 'LinkBot/1' --accept 200-299,418 ";
  // --insecure and --ca-file are two ways of accepting the certificate. Each must give a clean
  // run.
  run = Check("--insecure" + told + common);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  run = Check("--ca-file '" + ca_file + "'" + told + common);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  {
    const std::lock_guard lock(mutex);
    // Only the given agent reached the server, so both runs sent --user-agent.
    EXPECT_EQ(agents, (std::set<std::string>{"LinkBot/1"}));
  }
  // Without the header the server refuses; 403 is then accepted as working.
  run = Check("--insecure --accept 403,418 " + common);
  EXPECT_EQ(run.status, 0) << run.out;
  // Without --accept, 403 is a broken web link.
  run = Check("--insecure " + common);
  EXPECT_NE(run.out.find("Broken web link (403)"), std::string::npos) << run.out;

  // Bad values are refused when parsed, whether or not web links are asked.
  const std::string plain = "--no-settings '" + page + "'";
  // Each value is malformed, and the option must be refused as the arguments are read.
  for (const std::string flags :
       {"--accept 200-,404 ", "--accept= ", "--cache-age soon ", "--header 'X-Token abc' ",
        "--max-retries 101 ", "--max-redirects -1 "}) {
    // plain has no --check-web, so the refusal cannot depend on web links being asked.
    for (const std::string& rest : {plain, common}) {
      run = Check(flags + rest);
      EXPECT_EQ(run.status, 2) << flags << rest;
      // The option's name is the flag up to its first space or '=': "--accept= " gives "--accept".
      EXPECT_NE(run.err.find(flags.substr(0, flags.find_first_of(" ="))), std::string::npos)
          << run.err;
    }
  }
  // A missing --ca-file is reported with the file's name and the option.
  run = Check("--ca-file '" + (work_ / "missing.pem") + "' " + common);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("missing.pem (--ca-file)"), std::string::npos) << run.err;
}

/// A small site with one of each finding, and a clean page.
class SiteRunTest : public QuorvelCheckTest {
 protected:
  // Four pages: index.htm, docs/intro.htm, docs/guide.htm and the Latin-1-named page. Between them
  // they hold a broken anchor, a broken link, a missing image and a letter-case mismatch.
  SiteRunTest() {
    site_.Write("index.htm",
                "<html><head><title>Home</title></head><body>\n"
                "<a href=\"docs/intro.htm#setup\">\n"
                "<a href=\"docs/intro.htm#nowhere\">\n"
                "<a href=\"Docs/Guide.HTM\">\n"
                "</body></html>\n");
    site_.Write("docs/intro.htm",
                "<h2 id=\"setup\">Set-up</h2>\n<a href=\"../missing.htm\">\n"
                "<img src=\"../img/none.gif\">\n<a href=\"https://example.com/\">\n");
    // guide.htm links intro.htm and an image that exists, so it is the one page rated 5/5.
    site_.Write("docs/guide.htm", "<a href=\"intro.htm\"><img src=\"../img/logo.gif\">\n");
    site_.Write("img/logo.gif", "GIF89a");
    // The name and the link hold single Latin-1 bytes. The table below shows them as UTF-8.
    site_.Write("caf\xe9.htm", "<a href=\"caf\xe9.htm#\xe0\">\n");
    // Neither hidden folders nor the run's own logs are pages of the site.
    site_.Write(".git/x.htm", "<a href=\"nowhere.htm\">\n");
    // A .txt file is not a page, so it is skipped.
    site_.Write("notes.txt", "not a page");
  }

  // The options shared by the site runs: no saved settings, anchors checked, and letter case
  // compared strictly.
  Invocation RunSite(const std::string& flags) {
    return Check("--no-settings --check-anchors --strict-case --log-folder '" + logs_.path() +
                 "' " + flags + " '" + site_.path() + "'");
  }

  /// Every file below the log folder with its bytes.
  std::string Logs() const { return quorvel::testing::FilesBelow(logs_.path()); }

  // Writes the report below work_ and runs the schema check script. stdout goes to stderr so the
  // check's messages show in the test log.
  bool Valid(const std::string& kind, const std::string& report) {
    const std::string file = work_.Write("report." + kind, report);
    const std::string command = std::string("python3 '") + QUORVEL_SCHEMA_DIR +
                                "/validate_report.py' " + kind + " '" + file + "' >&2";
    // Only a zero exit status means the report matched its schema.
    return std::system(command.c_str()) == 0;
  }
};

// One job and four jobs must give the same stdout and the same log files in every format.
TEST_F(SiteRunTest, OutputAndLogsAreTheSameWhateverTheNumberOfJobs) {
  for (const std::string format : {"table", "json", "tsv", "junit", "sarif"}) {
    const Invocation one = RunSite("-j 1 --format " + format);
    // Logs is read before the second run overwrites the same folder.
    const std::string one_logs = Logs();
    const Invocation four = RunSite("-j 4 --format " + format);
    EXPECT_EQ(one.status, 1) << format << one.err;
    EXPECT_EQ(four.status, 1) << format;
    EXPECT_EQ(one.out, four.out) << format;
    EXPECT_EQ(one_logs, Logs()) << format;
  }
}

TEST_F(SiteRunTest, AKeptStateGivesWhatAFullRunGivesAndSaysWhenItIsNotUsed) {
  const std::string state = work_ / "site.state";
  // A full run without a state gives the output the state runs must reproduce.
  const Invocation full = RunSite("--format json");
  // The first run with a new state file checks every page and says so on stderr.
  const Invocation first = RunSite("--format json --state '" + state + "'");
  EXPECT_EQ(first.out, full.out);
  EXPECT_EQ(first.status, full.status);
  EXPECT_NE(first.err.find("no state in " + state + " yet: every page is checked"),
            std::string::npos)
      << first.err;
  // The missing image now exists, so a state run must see the change.
  site_.Write("img/none.gif", "GIF89a");
  // The reports beside the output, and what the run leaves out, come out
  // of a re-run as they do of a full run.
  const std::string more = " --exclude 'missing' --exclude-path guide.htm --report junit='" +
                           (work_ / "junit.xml") + "' --report sarif='" + (work_ / "links.sarif") +
                           "'";
  // A full run with exclusions and both reports gives the reference for the state run below.
  const Invocation full_after = RunSite("--format json" + more);
  const std::string junit = work_.Read("junit.xml");
  const std::string sarif = work_.Read("links.sarif");
  // This run records the state for the current files and options.
  RunSite("--format json --state '" + state + "'" + more);
  std::filesystem::remove(work_ / "junit.xml");
  std::filesystem::remove(work_ / "links.sarif");
  // The image file is written again with the same bytes before the state run that is compared.
  site_.Write("img/none.gif", "GIF89a");
  // The state run must give the full run's output and status and an empty stderr. It must also
  // rewrite both reports as the full run wrote them.
  const Invocation again = RunSite("--format json --state '" + state + "'" + more);
  EXPECT_EQ(again.out, full_after.out);
  EXPECT_EQ(again.status, full_after.status);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(work_.Read("junit.xml"), junit);
  EXPECT_EQ(work_.Read("links.sarif"), sarif);

  // A file that is not a state file must be left as it is, with a message.
  const std::string notes = work_.Write("notes.state", "not ours");
  const Invocation foreign = RunSite("--state '" + notes + "'");
  EXPECT_NE(foreign.err.find("is not a state file of quorvel-check; it is left alone"),
            std::string::npos)
      << foreign.err;
  EXPECT_EQ(work_.Read("notes.state"), "not ours");

  // Runs that rewrite pages keep no state, so no state file is created.
  const Invocation changing =
      RunSite("--erase-empty-lines --state '" + (work_ / "new.state") + "'");
  EXPECT_NE(changing.err.find("keep no state; --state is not used"), std::string::npos)
      << changing.err;
  EXPECT_FALSE(std::filesystem::exists(work_ / "new.state"));
}

TEST_F(SiteRunTest, TwoRunsAtOnceOnANewStateBothGiveTheFullRun) {
  // --no-log keeps the runs from writing logs, so only stdout and the status are compared.
  const Invocation full = RunSite("--format tsv --no-log");
  for (int round = 0; round < 3; ++round) {
    const std::string state = work_ / ("site" + std::to_string(round) + ".state");
    std::string command;
    for (const char* run : {"a", "b"}) {
      // Each process runs in its own background subshell with the fixture's environment. It writes
      // stdout, stderr and its exit status to files named after it.
      command += "(" + OwnEnvironment() + "'" + QUORVEL_CHECK_PATH +
                 "' --no-settings --check-anchors --strict-case --no-log --format tsv --state '" +
                 state + "' '" + site_.path() + "' >'" + (work_ / run) + ".out' 2>'" +
                 (work_ / run) + ".err'; echo $? >'" + (work_ / run) + ".status') & ";
    }
    // wait holds the shell until both processes end. The shell's status is that of wait, so 0.
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    for (const std::string run : {"a", "b"}) {
      // Both processes share one new state file. Each must still give the full run's output and
      // status.
      EXPECT_EQ(work_.Read(run + ".out"), full.out) << round << run;
      EXPECT_EQ(work_.Read(run + ".status"), std::to_string(full.status) + "\n") << round << run;
      const std::string err = work_.Read(run + ".err");
      EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
      EXPECT_EQ(err.find("not a state file"), std::string::npos) << err;
    }
    // Whichever kept its run, the state now answers a re-run.
    const Invocation again = RunSite("--format tsv --no-log --state '" + state + "'");
    EXPECT_EQ(again.out, full.out);
    EXPECT_EQ(again.err, "") << round;
  }
}

TEST_F(SiteRunTest, TableListsFindingsThenPagesThenTotals) {
  // No --format, so the table: findings grouped by page, then a row per page, then the totals.
  const Invocation run = RunSite("");
  EXPECT_EQ(run.status, 1) << run.err;
  // Totals: 1 + 2 + 2 + 3 = 8 objects. Errors are 1 + 0 + 1 + 1 = 3. The missing image is counted
  // under Missing, not Errors.
  EXPECT_EQ(run.out,
            "caf\xc3\xa9.htm\n"
            "       1  Broken anchor          caf\xc3\xa9.htm#\xc3\xa0\n"
            "\n"
            "docs/intro.htm\n"
            "       2  Broken link            ../missing.htm\n"
            "       3  Image not present      ../img/none.gif\n"
            "\n"
            "index.htm\n"
            "       3  Broken anchor          docs/intro.htm#nowhere\n"
            "       4  Letter case differs    Docs/Guide.HTM\n"
            "\n"
            "Page            Objects  Warnings  Errors  Missing  Rating\n"
            "caf\xc3\xa9.htm             1         0       1        0     4/5\n"
            "docs/guide.htm        2         0       0        0     5/5\n"
            "docs/intro.htm        2         0       1        1     4/5\n"
            "index.htm             3         1       1        0     4/5\n"
            "\n"
            "Pages:             4\n"
            "Processed objects: 8\n"
            "Warnings:          1\n"
            "Errors:            3\n"
            "Missing objects:   1\n"
            "Pages per rating:  5/5: 1, 4/5: 3, 3/5: 0, 2/5: 0, 1/5: 0\n"
            "Logs:              " +
                logs_.path() + "/quorvel-site/index.txt\n");
  // Finding numbers start at 1 in each page's log.
  EXPECT_NE(logs_.Read("quorvel-site/docs/intro.htm.log.txt").find("Error 1 at line 2"),
            std::string::npos);
  const std::string index = logs_.Read("quorvel-site/index.txt");
  // Each index row gives the page, rating, warnings, errors and log name, with CRLF line ends.
  EXPECT_NE(index.find("index.htm\t4/5\t1\t1\tindex.htm.log.txt\r\n"), std::string::npos) << index;
  // The letter-case message names the file that exists, in its real case.
  EXPECT_NE(
      logs_.Read("quorvel-site/index.htm.log.txt")
          .find("Letter case differs from the file's name \"" + site_.path() + "/docs/guide.htm\""),
      std::string::npos);
}

TEST_F(SiteRunTest, TotalsSayHowManyLinksWerePassedOverWhenOnlyTheFirstAreChecked) {
  // Three links on one line: one existing, two broken.
  site_.Write("two.htm", "<a href=\"index.htm\"><a href=\"gone.htm\"> <a href=\"x.htm\">\n");
  const std::string passed_over =
      "Links not checked: 2 (more than one on a line; --every-link checks them)\nLogs:";
  // --first-links checks only index.htm on this line, so the two others are counted as unchecked.
  Invocation run = RunSite("--first-links");
  EXPECT_NE(run.out.find(passed_over), std::string::npos) << run.out;
  EXPECT_NE(logs_.Read("quorvel-site/index.txt").find(", links not checked: 2\r\n"),
            std::string::npos);
  // With two links unchecked the site has 3 errors; checking every link adds the two broken ones,
  // giving 5.
  run = RunSite("--first-links --format json");
  EXPECT_NE(run.out.find("\"errors\": 3, \"missing_objects\": 1, \"unchecked\": 2, \"findings\""),
            std::string::npos)
      << run.out;

  // By default every link is checked, and nothing is passed over.
  run = RunSite("--format json");
  EXPECT_NE(run.out.find("\"errors\": 5, \"missing_objects\": 1, \"unchecked\": 0, \"findings\""),
            std::string::npos)
      << run.out;
  // When nothing is unchecked, the line is left out of both the table and the index.
  run = RunSite("");
  EXPECT_EQ(run.out.find("Links not checked"), std::string::npos) << run.out;
  EXPECT_EQ(logs_.Read("quorvel-site/index.txt").find("links not checked"), std::string::npos);
}

TEST_F(QuorvelCheckTest, AFolderGivesThePagesBelowItOnly) {
  // Pages come in the byte order of their paths: "a-b" < "a." < "a/" < "a0".
  for (const char* name : {"a0.htm", "a/z.htm", "a.htm", "a-b.htm", "b/B.HTML", "b/c.shtml",
                           "d.xhtml", "e.html.bak", "f.txt"}) {
    site_.Write(name, "<a href=\"x.htm\">\n");
  }
  site_.Write(".hidden/g.htm", "<a href=\"x.htm\">\n");
  TempFolder elsewhere;
  elsewhere.Write("h.htm", "<a href=\"x.htm\">\n");
  // A linked folder outside the site must not be walked.
  std::filesystem::create_directory_symlink(elsewhere.path(), site_ / "linked");
  // Logs written inside the site are not pages of it on the next run.
  const std::string logs = site_ / "logs";
  std::filesystem::create_directory(logs);
  // The first run writes logs inside the site, so the second run shows whether they are treated as
  // pages.
  Check("--no-settings --log-folder '" + logs + "' '" + site_.path() + "'");
  const Invocation run =
      Check("--no-settings --format tsv --log-folder '" + logs + "' '" + site_.path() + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  std::string pages;
  std::size_t start = 0;
  // The first TSV field is the page path. The site path is cut from its front, keeping the leading
  // "/".
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    pages +=
        run.out.substr(start, run.out.find('\t', start) - start).substr(site_.path().size()) + ' ';
  }
  // Byte order puts '-' (0x2D) before '.' (0x2E), '/' (0x2F) and '0' (0x30).
  EXPECT_EQ(pages, "/a-b.htm /a.htm /a/z.htm /a0.htm /b/B.HTML /b/c.shtml /d.xhtml ");
  // A log is written for the upper-case page name too.
  EXPECT_NE(site_.Read("logs/quorvel-site/b/B.HTML.log.txt"), "<missing>");
  // A folder named with a slash after it, as shells complete it.
  EXPECT_EQ(
      Check("--no-settings --format tsv --log-folder '" + logs + "' '" + site_.path() + "/'").out,
      run.out);

  // An empty folder holds no pages and is a usage error.
  TempFolder empty;
  EXPECT_EQ(Check("'" + empty.path() + "'").status, 2);
}

TEST_F(SiteRunTest, ReportsValidateAndTextIsUtf8) {
  const Invocation sarif = RunSite("--format sarif");
  EXPECT_TRUE(Valid("sarif", sarif.out)) << sarif.out;
  EXPECT_NE(sarif.out.find("\"ruleId\":\"broken-anchor\""), std::string::npos);
  EXPECT_NE(sarif.out.find("\"startLine\":3,\"startColumn\":10"), std::string::npos);
  const Invocation junit = RunSite("--format junit");
  EXPECT_TRUE(Valid("junit", junit.out)) << junit.out;
  // The missing image becomes a JUnit failure of its own type.
  EXPECT_NE(junit.out.find("<failure type=\"missing-object\""), std::string::npos);
  // JSON is read strictly by the schema check's reader too.
  const Invocation json = RunSite("--format json --output '" + (work_ / "site.json") + "'");
  EXPECT_EQ(json.out, "");
  EXPECT_NE(work_.Read("site.json").find("\"totals\": {\"pages\": 4"), std::string::npos);
  // A strict parse as UTF-8 fails on invalid bytes, such as the Latin-1 name passed through
  // unconverted.
  EXPECT_EQ(std::system(("python3 -c 'import json,sys; json.loads(open(sys.argv[1], "
                         "encoding=\"utf-8\").read())' '" +
                         (work_ / "site.json") + "'")
                            .c_str()),
            0);

  // One page gives the same reports.
  const std::string page = "'" + (site_ / "index.htm") + "'";
  // Reports for one page are checked against the same schemas.
  EXPECT_TRUE(
      Valid("sarif", Check("--format sarif --log-folder '" + logs_.path() + "' " + page).out));
  EXPECT_TRUE(
      Valid("junit", Check("--format junit --log-folder '" + logs_.path() + "' " + page).out));
}

// The exit status, the table, JSON, JUnit and SARIF all count the same
// findings: errors (missing objects and broken web links among them) fail,
// warnings are only listed.
TEST_F(QuorvelCheckTest, EveryFormatCountsTheSameFindings) {
  using quorvel::web::HttpReply;
  using quorvel::web::HttpRequest;
  // /ok.gif answers with the default reply and any other path answers 404, giving one working web
  // link and one broken one.
  const auto started = quorvel::web::LoopbackHttpServer::Start([](const HttpRequest& request) {
    HttpReply reply;
    if (request.path != "/ok.gif") {
      reply.status = 404;
      reply.reason = "Not Found";
    }
    return reply;
  });
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const auto& server = *started;
  site_.Write("Guide.htm", "<!DOCTYPE html><html><body><p id=\"here\"></body></html>\n");
  site_.Write("big.gif", std::string(10, 'g'));
  // One page with a finding of each kind: a broken link, a missing image, a broken anchor, a
  // broken web link, a GIF over the limit, and a letter-case mismatch (guide.htm for Guide.htm).
  site_.Write("index.htm",
              "<html><body>\n<a href=\"gone.htm\">\n<img src=\"none.gif\">\n"
              "<a href=\"Guide.htm#nowhere\">\n<a href=\"" +
                  server->Url("/gone") + "\"><img src=\"" + server->Url("/ok.gif") +
                  "\">\n<img src=\"big.gif\">\n<a href=\"guide.htm\">\n</body>\n");
  // pictures.htm's only problem is its missing image.
  site_.Write("pictures.htm", "<!DOCTYPE html><html><body><img src=\"lost.gif\"></body></html>\n");
  const std::string common =
      "--no-settings --check-anchors --strict-case --layout --limit gif=5 --check-web "
      "--log-folder '" +
      logs_.path() + "' --format ";

  const Invocation json = Check(common + "json '" + site_.path() + "'");
  EXPECT_EQ(json.status, 1) << json.err;
  const Json document = Json::parse(json.out);
  const Json& totals = document["totals"];
  // Missing objects fail a run as errors do, so both totals are added to give the error count the
  // other formats must match.
  const std::int64_t errors =
      totals["errors"].get<std::int64_t>() + totals["missing_objects"].get<std::int64_t>();
  const std::int64_t warnings = totals["warnings"];
  // Each finding kind in the totals must have been raised at least once.
  for (const auto& [kind, count] : totals["findings"].items()) {
    // What cannot be read is counted in a test of its own.
    if (kind != "unreadable") {
      EXPECT_GT(count.get<std::int64_t>(), 0) << kind;
    }
  }
  EXPECT_EQ(totals["findings"]["broken-web-link"], 1);
  EXPECT_EQ(totals["web_links_asked"], 2);
  EXPECT_EQ(totals["web_links_fine"], 1);
  EXPECT_EQ(totals["web_links_broken"], 1);
  EXPECT_EQ(totals["web_links_from_cache"], 0);
  EXPECT_EQ(totals["web_links_excluded"], 0);
  // Six local objects on index.htm and pictures.htm, plus two web links, make 8.
  EXPECT_EQ(totals["processed"], 8);  // six local objects, two web links
  EXPECT_EQ(totals["missing_objects"], 2);
  // The totals are the sums of the findings listed.
  std::map<std::string, std::int64_t> listed;
  // Findings are counted by severity, both at page level and under each object, to compare with
  // the totals.
  for (const Json& page : document["pages"]) {
    for (const Json& finding : page["findings"]) ++listed[finding["severity"]];
    for (const Json& object : page["objects"]) {
      for (const Json& finding : object["findings"]) ++listed[finding["severity"]];
    }
  }
  EXPECT_EQ(listed["error"], errors);
  EXPECT_EQ(listed["warning"], warnings);

  const Invocation table = Check(common + "table '" + site_.path() + "'");
  EXPECT_EQ(table.status, 1) << table.err;
  // The table shows errors and missing objects apart; their sum must match the JSON error count.
  EXPECT_EQ(TableTotal(table.out, "Errors:") + TableTotal(table.out, "Missing objects:"), errors)
      << table.out;
  EXPECT_EQ(TableTotal(table.out, "Warnings:"), warnings);
  // The working web link's answer of the JSON run above came from the cache.
  EXPECT_NE(table.out.find("\nWeb links:         2 asked (1 fine, 1 broken; 1 from cache), 0 "
                           "excluded\n"),
            std::string::npos)
      << table.out;
  EXPECT_EQ(TableTotal(table.out, "Processed objects:"), totals["processed"]);

  const Invocation junit = Check(common + "junit '" + site_.path() + "'");
  EXPECT_EQ(junit.status, 1) << junit.err;
  // Each error is one <failure> element.
  EXPECT_EQ(Occurrences(junit.out, "<failure "), errors) << junit.out;
  std::int64_t suite_failures = 0;
  // Each failures attribute is summed over every testsuite.
  for (std::size_t at = junit.out.find(" failures=\""); at != std::string::npos;
       at = junit.out.find(" failures=\"", at + 1)) {
    // 11 is the length of ` failures="`, so stoll starts at the first digit.
    suite_failures += std::stoll(junit.out.substr(at + 11));
  }
  EXPECT_EQ(suite_failures, errors);
  EXPECT_TRUE(Valid("junit", junit.out));

  const Invocation sarif = Check(common + "sarif '" + site_.path() + "'");
  EXPECT_EQ(sarif.status, 1) << sarif.err;
  std::map<std::string, std::int64_t> levels;
  const Json sarif_log = Json::parse(sarif.out);
  // Each SARIF level is counted to compare with the error and warning totals.
  for (const Json& result : sarif_log["runs"][0]["results"]) ++levels[result["level"]];
  EXPECT_EQ(levels["error"], errors);
  EXPECT_EQ(levels["warning"], warnings);
  EXPECT_TRUE(Valid("sarif", sarif.out));

  // A missing object alone fails the run though the rating stays 5; a
  // warning alone fails nothing.
  site_.Write("warned.htm", "<!DOCTYPE html><html><body><img src=\"big.gif\"></body></html>\n");
  const struct {
    const char* page;
    int status;
    const char* table;
    std::int64_t failures;
  } pages[] = {
      {"pictures.htm", 1,
       "Warnings:          0\nErrors:            0\nMissing objects:   1\n"
       "Rating:            5/5\n",
       1},
      {"warned.htm", 0,
       "Warnings:          1\nErrors:            0\nMissing objects:   0\n"
       "Rating:            5/5\n",
       0},
  };
  // pictures.htm: missing object, status 1, rating still 5/5, one JUnit failure. warned.htm: one
  // warning, status 0, no failures.
  for (const auto& c : pages) {
    const std::string page = " '" + (site_ / c.page) + "'";
    const Invocation one = Check(common + "table" + page);
    EXPECT_EQ(one.status, c.status) << c.page << one.err;
    EXPECT_NE(one.out.find(c.table), std::string::npos) << one.out;
    const Invocation one_junit = Check(common + "junit" + page);
    EXPECT_EQ(one_junit.status, c.status) << c.page;
    EXPECT_EQ(Occurrences(one_junit.out, "<failure "), c.failures) << one_junit.out;
  }
}

// A script that reads the report of changed pages must not break when one
// page changed, nor when web links are asked.
TEST_F(SiteRunTest, OnePageIsASiteOfOnePageInJsonAndTsv) {
  // docs/intro.htm is checked alone and as part of the site.
  const std::string page = site_ / "docs/intro.htm";
  const auto one_page = [&](const std::string& flags) {
    return Check("--no-settings --check-anchors --strict-case --log-folder '" + logs_.path() +
                 "' " + flags + " '" + page + "'");
  };
  const Invocation one = one_page("--format json");
  const Invocation many = RunSite("--format json");
  // A page on its own must give JSON of the same shape as a site run, so a script works on both.
  EXPECT_EQ(KeyPaths(one.out), KeyPaths(many.out));
  // Nothing is asked: the link goes to the outside world.
  EXPECT_EQ(KeyPaths(one_page("--check-web --exclude ^https: --format json").out),
            KeyPaths(one.out));
  Json alone = Json::parse(one.out)["pages"][0];
  Json in_site;
  const Json site = Json::parse(many.out);
  // The page's entry in the site report is found by its path.
  for (const Json& item : site["pages"]) {
    if (item["page"] == page) in_site = item;
  }
  // The logs differ: a site's go to a folder of their own.
  alone.erase("log");
  in_site.erase("log");
  EXPECT_EQ(alone, in_site);

  // The one-page TSV starts with the page path and is a part of the site's TSV.
  const std::string tsv = one_page("--format tsv").out;
  EXPECT_TRUE(tsv.starts_with(page + '\t')) << tsv;
  EXPECT_NE(RunSite("--format tsv").out.find(tsv), std::string::npos);
  // With the only web link excluded, --check-web leaves the TSV unchanged.
  EXPECT_EQ(one_page("--check-web --exclude ^https: --format tsv").out, tsv);
}

}  // namespace
