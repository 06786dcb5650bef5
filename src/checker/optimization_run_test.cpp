/*
 * End-to-end tests of ProcessPage, the one-page optimization run, against real files in temporary
 * folders. Each test writes a site and a page, runs the page with the fixture's options and
 * services, then checks the rows and findings the recording view received, the counts and notices
 * in the RunOutcome, and the log text left in the log folder. Fakes stand in for the link repairer
 * and the web-link asker and record every call, so tests can also check what the run asked of its
 * services and in what order. The fixture puts a report template and a banner in a data folder so
 * that both plain-text and HTML logs can be produced.
 */
#include "checker/optimization_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "checker/object_display.h"
#include "fakes.h"
#include "temp_folder.h"

namespace quorvel {

// Rows print as their texts when a comparison fails.
void PrintTo(const ObjectTexts& row, std::ostream* out) {
  *out << '{' << row.name << " | " << row.path << " | " << row.size << " | " << row.status << " | "
       << (row.icon ? static_cast<int>(*row.icon) : 0) << " | " << row.tag << '}';
}

namespace {

using testing::RecordingShell;
using testing::RecordingView;
using testing::TempFolder;

/// Creates the document it is asked for, or refuses.
class FakeRepairer final : public BrokenLinkRepairer {
 public:
  // Records each call as a single "page | link | out_file | confine_folder" string, so a test can
  // compare the whole call list with one expectation. While succeed is true it writes a small file
  // at out_file, which a later link in the same run can then find as an existing document.
  Status Repair(const std::string& page, const std::string& link, const std::string& out_file,
                const std::string& confine_folder) override {
    calls.push_back(page + " | " + link + " | " + out_file + " | " + confine_folder);
    // A refusal returns before touching the disk, so the target stays absent and the link stays
    // broken.
    if (!succeed) return Error{"cannot write " + out_file, "refused"};
    // "made\r\n" is six bytes, the size "6" the AutoRepair test expects on the repaired row and on
    // the later link to the same file.
    std::ofstream(out_file, std::ios::binary) << "made\r\n";
    return {};
  }
  // A test clears this to make every later repair in that test fail.
  bool succeed = true;
  std::vector<std::string> calls;
};

/// Answers web links from a table: a link it does not know is fine.
class FakeWebLinks final : public WebLinkAsker {
 public:
  // Answers synchronously, in the order given and with each URL's index, so every answer reaches
  // the run before Ask returns. A URL found in none of the tables comes back with default status
  // fields, which the run shows as a plain web link.
  void Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) override {
    // Keeps repeats, so a test can check that the run asks each occurrence of a link as written.
    asked.insert(asked.end(), urls.begin(), urls.end());
    for (std::size_t i = 0; i < urls.size(); ++i) {
      const auto found = broken.find(urls[i]);
      WebLinkStatus status;
      status.excluded = excluded.contains(urls[i]);
      // Only links starting with "http" that are not excluded count as asked. This is why the
      // tally test expects two asked out of its three web links: the mailto link is excluded and
      // not asked.
      status.asked = urls[i].starts_with("http") && !status.excluded;
      status.from_cache = cached.contains(urls[i]);
      // A URL in `broken` gets its status code and both texts built from it; for example, 404
      // gives "Broken web link (404)" for the row and "Web link not reachable: <404>." for the
      // log.
      if (found != broken.end()) {
        status.broken = true;
        status.http_status = found->second;
        status.status_text = "Broken web link (" + std::to_string(found->second) + ")";
        status.log_text = "Web link not reachable: <" + std::to_string(found->second) + ">.";
      }
      on_answer(i, status);
    }
  }
  // URL to the HTTP status it answers with; every URL in it is reported broken.
  std::map<std::string, int> broken;
  std::set<std::string> cached;
  // URLs reported as excluded, which are therefore never counted as asked.
  std::set<std::string> excluded;
  std::vector<std::string> asked;
};

// Each test gets four fresh temporary folders: site_ for pages and their targets, data_ for the
// template and banner, logs_ for log files, and app_ as a place outside the site. services_ points
// at members of the same fixture, so it is valid only while the fixture lives.
class OptimizationRunTest : public ::testing::Test {
 protected:
  OptimizationRunTest() {
    // The placeholders are filled by an HTML log. The HTML-log test expects them to become the
    // page name, its size, the warnings, the errors and the rating, in that order.
    data_.Write("Log.voz",
                "<html>\r\n<p>#%Page%# #%PageLenght%# #%Warns%# #%Errs%# "
                "#%Rate%#</p>\r\n#%LogCore%#\r\n</html>\r\n");
    // Copied beside an HTML log; the test reads the copy back and compares it with this content.
    data_.Write("quorvel98.gif", "GIF89a");
    // Logs start out as plain text (web_log off), so LogFileFor gets false here. UseHtmlLog
    // changes the two settings together.
    options_.log_folder = logs_.path();
    options_.log_file = LogFileFor(logs_.path(), false);
    // RunServices requires data_folder to end in '/'.
    services_.data_folder = data_.path() + "/";
    services_.view = &view_;
    services_.shell = &shell_;
    // web_links, site, lookup, inputs and exclusions stay null. By default, then, web links are
    // only listed, the run keeps its own site context and file lookup, and nothing is excluded.
    services_.repairer = &repairer_;
  }

  // Writes the page into the site folder, replacing a page of the same name from an earlier Run in
  // the same test, and runs it with the options and services as they stand at that moment. page_
  // keeps the path so tests can read the page's size or pass it to the repairer expectation.
  RunOutcome Run(const std::string& page_text, const std::string& page_name = "index.htm") {
    page_ = site_.Write(page_name, page_text);
    return ProcessPage(page_, options_, services_);
  }

  // The log's file name follows web_log. Keep it in step with UseHtmlLog, or this reads the wrong
  // file.
  std::string Log() const { return logs_.Read(options_.web_log ? "log.html" : "log.txt"); }

  // Both settings must change together: web_log selects the template and the name Log() reads, and
  // log_file is where the run actually writes.
  void UseHtmlLog() {
    options_.web_log = true;
    options_.log_file = LogFileFor(logs_.path(), true);
  }

  TempFolder site_, data_, logs_, app_;
  RunOptions options_;
  RecordingView view_;
  RecordingShell shell_;
  FakeRepairer repairer_;
  RunServices services_;
  std::string page_;
};

// Expected display texts of one row. The tag defaults to empty, which is what rows without a tag
// number show.
ObjectTexts Row(std::string name, std::string path, std::string size, std::string status,
                std::optional<RowIcon> icon, std::string tag = "") {
  return {std::move(name), std::move(path), std::move(size), std::move(status), icon,
          std::move(tag)};
}

// Maps recorded rows through DisplayTexts, so expectations compare whole visible rows and a
// mismatch prints through PrintTo.
std::vector<ObjectTexts> Shown(const std::vector<LinkObject>& rows) {
  std::vector<ObjectTexts> shown;
  for (const LinkObject& row : rows) shown.push_back(DisplayTexts(row));
  return shown;
}

// every_link is off, so only the first href and the first src of each line get rows. The last two
// lines supply the passed-over links: pic.png after none.jpg, and #top, sub/ and gone/ after
// about.htm#team, which makes the four counted in unchecked.
TEST_F(OptimizationRunTest, EveryKindOfObjectGetsItsRow) {
  site_.Write("about.htm", "12345");
  site_.Write("Docs/Guide.HTML", "123");
  site_.Write("files/a.zip", "zz");
  site_.Write("setup.exe", "e");
  site_.Write("notes.txt", "tt");
  site_.Write("img/logo.gif", std::string(40'000, 'g'));
  site_.Write("app.js", "js");
  site_.Write("data/app.json", "{}");
  site_.Write("pics/a.webp", "webp");
  site_.Write("LICENSE", "mit");
  options_.every_link = false;
  const RunOutcome outcome =
      Run("<a href=\"about.htm\">\r\n"
          "<A HREF=\"docs/guide.html\"><img src=\"img/logo.gif\">\r\n"
          "<a href=\"files/a.zip\">\r\n"
          "<a href=\"/setup.exe\">\r\n"
          "<a href=\"notes.txt\">\r\n"
          "<a href=\"missing.htm\">\r\n"
          "<a href=\"https://example.com/x\">\r\n"
          "<a href=\"mailto:me@example.com\"><img src=\"http://example.com/i.gif\">\r\n"
          "<script src=\"app.js\"></script>\r\n"
          "<a href=\"data/app.json\"><img src=\"pics/a.webp\">\r\n"
          "<a href=\"LICENSE\">\r\n"
          "<img src=\"img/none.jpg\"><img src=\"pic.png\">\r\n"
          "<a href=\"about.htm#team\"><a href=\"#top\"><a href=\"sub/\"><a href=\"gone/\">\r\n");
  // Sixteen rows are expected. processed is 13 because the three web links (https, mailto and the
  // http picture) are rows but are not counted as processed objects.
  const std::vector<ObjectTexts> expected = {
      Row("about.htm", "-", "5", "Existing link", RowIcon::kDocument, "3"),
      Row("guide.html", "docs/", "3", "Existing link", RowIcon::kDocument, "3"),
      Row("logo.gif", "img/", "40000", "GIF Image", RowIcon::kImage),
      Row("a.zip", "files/", "2", "ZIP Archive", RowIcon::kArchive),
      Row("setup.exe", "/", "1", "Executable File", RowIcon::kExecutable),
      Row("notes.txt", "-", "2", "TXT File", RowIcon::kOtherFile),
      Row("missing.htm", "-", "-", "Broken link", RowIcon::kBrokenLink, "1"),
      Row("https://example.com/x", "-", "-", "Web link", RowIcon::kWebLink),
      Row("mailto:me@example.com", "-", "-", "Web link", RowIcon::kWebLink),
      // A picture on another server is asked like any web link.
      Row("http://example.com/i.gif", "-", "-", "Web link", RowIcon::kWebLink),
      // The kind is the whole extension, whatever its length.
      Row("app.js", "", "2", "JS Image", std::nullopt),
      Row("app.json", "data/", "2", "JSON File", RowIcon::kOtherFile),
      Row("a.webp", "pics/", "4", "WEBP Image", std::nullopt),
      Row("LICENSE", "-", "3", "File", RowIcon::kOtherFile),
      Row("none.jpg", "img/", "-", "Image not present", RowIcon::kImage),
      Row("about.htm#team", "-", "5", "Existing link", RowIcon::kDocument, "3"),
  };
  const std::vector<ObjectTexts> shown = Shown(view_.rows);
  ASSERT_GE(shown.size(), expected.size());
  // Compares row by row before checking the count, so a failure names the first differing index
  // instead of dumping both vectors.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << i;
  // Only the first href and the first src of a line count; the rest are
  // counted as passed over.
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(view_.processed, 13);
  EXPECT_EQ(outcome.processed, 13);
  EXPECT_EQ(outcome.unchecked, 4);
  // Only missing.htm is a log error; the missing none.jpg shows as "Image not present" but is not
  // counted here.
  EXPECT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.warnings, 0);
  EXPECT_EQ(view_.errors, 1);
  // The view must receive exactly these progress values, in this order.
  EXPECT_EQ(view_.progress, (std::vector<int>{10, 20, 70, 100}));
}

TEST_F(OptimizationRunTest, AnchorsFoldersAndSchemesAreWhatTheyName) {
  site_.Write("sub/x.htm", "x");
  site_.Write("sub/Deeper/y.htm", "y");
  Run("<a href=\"#top\">\n"
      "<a href=\"?q=1\">\n"
      "<a href=\"sub/\">\n"
      "<a href=\"/\">\n"
      "<a href=\"gone/\">\n"
      "<a href=\"Sub/Deeper/\"><img src=\"../\">\n"
      "<a href=\"javascript:go()\">\n"
      // Data carried in the link itself is not a link to anything.
      "<a href=\"tel:+123\"><img src=\"data:image/gif;base64,xx\">\n"
      "<img src=\"HTTP://Example.com/Pic.GIF\">\n"
      "<a href=\"SUB/X.HTM?A=1\">\n");
  // Links made only of an anchor or a query name the page itself, so their size is the page's own
  // size, read after Run has written it.
  const std::string page_size = std::to_string(std::filesystem::file_size(page_));
  const std::vector<ObjectTexts> expected = {
      Row("#top", "-", page_size, "Existing link", RowIcon::kDocument, "3"),
      Row("?q=1", "-", page_size, "Existing link", RowIcon::kDocument, "3"),
      // A folder is named by its last folder, as written.
      Row("sub/", "-", "-", "Existing link", RowIcon::kDocument, "3"),
      Row("/", "-", "-", "Existing link", RowIcon::kDocument, "3"),
      Row("gone/", "-", "-", "Broken link", RowIcon::kBrokenLink, "1"),
      Row("Deeper/", "Sub/", "-", "Existing link", RowIcon::kDocument, "3"),
      Row("../", "", "-", "Image", std::nullopt),
      Row("javascript:go()", "-", "-", "Web link", RowIcon::kWebLink),
      Row("tel:+123", "-", "-", "Web link", RowIcon::kWebLink),
      Row("HTTP://Example.com/Pic.GIF", "-", "-", "Web link", RowIcon::kWebLink),
      Row("X.HTM?A=1", "SUB/", "1", "Existing link", RowIcon::kDocument, "3"),
  };
  EXPECT_EQ(Shown(view_.rows), expected);
}

// The 600-byte gif is over the 500-byte gif limit, which gives one warning. With layout on, a page
// holding only <html> adds a DOCTYPE warning and three missing-tag errors, so the totals are 2 and
// 4.
TEST_F(OptimizationRunTest, PlainTextLogHoldsLinesFindingsAndTotals) {
  site_.Write("big.gif", std::string(600, 'g'));
  options_.ext_max_sizes = {{"gif", "500"}};
  options_.layout = true;
  const RunOutcome outcome =
      Run("<html>\r\n"
          "<a href=\"big.gif\">\r\n"
          "\r\n"
          "<a href=\"no.htm\">");
  EXPECT_EQ(outcome.warnings, 2);  // size + DOCTYPE
  EXPECT_EQ(outcome.errors, 4);    // broken link + three tags
  EXPECT_EQ(outcome.rating, 3);
  ASSERT_EQ(view_.rows.size(), 2u);
  EXPECT_TRUE(view_.rows[0].over_size_limit);  // the row says why it warned
  EXPECT_FALSE(view_.rows[1].over_size_limit);

  const std::string title = "index.htm";
  const std::string size = std::to_string(std::filesystem::file_size(page_));
  // The star rule is as long as the title plus the digits of the size plus 40. Here the page is 8
  // + 20 + 2 + 17 = 47 bytes, so the rule is 9 + 2 + 40 = 51 stars.
  const std::string stars(title.size() + size.size() + 40, '*');
  const std::string target = site_ / "big.gif";
  // The expected layout of the plain-text log: a header, each page line numbered "NN: ", each
  // finding right after its line and numbered per severity, then the layout findings without a
  // line number, then the totals.
  EXPECT_EQ(
      Log(),
      "\r\nTavrolin Quorvel 98\r\nOptimizing page: \"index.htm\" Page lenght: " + size +
          " bytes.\r\n" + stars + "\r\n\r\n" +
          "01: <html>\r\n"
          "02: <a href=\"big.gif\">\r\n"
          "\r\nWarning 1 at line 2: The hypertext link \"big.gif\" that refers to the file \r\n"
          "            \"" +
          target +
          "\" has a size bigger than the specified limit.\r\n\r\n"
          "03: \r\n"
          "04: <a href=\"no.htm\">\r\n"
          "\r\nError 1 at line 4: The hypertext link points to a document that does not "
          "exists.\r\n\r\n"
          "\r\nWarning: !DOCTYPE tag missing in the top of the document.\r\n\r\n"
          "\r\nError: BODY begin-tag missing.\r\n\r\n"
          "\r\nError: BODY end-tag missing.\r\n\r\n"
          "\r\nError: HTML identification end-tag missing.\r\n\r\n"
          "\r\n\r\n" +
          stars + "\r\nNumber of warnings: 2\r\nNumber of errors: 4\r\nRating: 3/5\r\n");
}

TEST_F(OptimizationRunTest, LinesEndAtLineFeedsAndAnEmptyPageIsOneLine) {
  Run("<a href=\"a.htm\">\n<a href=\"b.htm\">\r\n<a href=\"c.htm\">\r<img src=\"d.gif\">");
  EXPECT_EQ(view_.rows.size(), 4u);
  EXPECT_NE(Log().find("03: <a href=\"c.htm\">\r<img src=\"d.gif\">\r\n"), std::string::npos);
  EXPECT_NE(Log().find("Error 3 at line 3:"), std::string::npos);

  // Resets the recording view so that rows from the first run are not counted again.
  view_ = {};
  // An empty page still logs one empty numbered line and keeps the top rating of 5.
  const RunOutcome empty = Run("");
  EXPECT_TRUE(view_.rows.empty());
  EXPECT_EQ(empty.rating, 5);
  EXPECT_NE(Log().find("\r\n\r\n01: \r\n\r\n\r\n***"), std::string::npos);
}

// The page text is HTML-escaped in the log, including the '<' and '>' inside the link, and the
// template's placeholders take "index.htm", the size, 0 warnings, 1 error and rating 4.
TEST_F(OptimizationRunTest, HtmlLogFillsTheTemplateAndCopiesTheBanner) {
  UseHtmlLog();
  const RunOutcome outcome = Run("<a href=\"x<y>.htm\">\r\n");
  EXPECT_EQ(outcome.errors, 1);
  const std::string size = std::to_string(std::filesystem::file_size(page_));
  EXPECT_EQ(
      Log(),
      "<html>\r\n<p>index.htm " + size + " 0 1 4</p>\r\n" +
          "&nbsp;&nbsp;<STRONG>01: <FONT COLOR=\"#0000FF\">&lt;a href=\"x&lt;y&gt;.htm\"&gt;"
          "</FONT></STRONG><BR>\r\n"
          "\r\n<BR><BR>&nbsp;&nbsp;<I><FONT COLOR=\"#FF0000\">Error</FONT></I><STRONG> 1</STRONG>"
          " at line <STRONG>1</STRONG>: The hypertext link points to a document that does not "
          "exists.<BR><BR>\r\n\r\n</html>\r\n\r\n");
  EXPECT_EQ(logs_.Read("quorvel98.gif"), "GIF89a");
  // A banner that was copied raises no notice.
  EXPECT_TRUE(outcome.notices.empty());
}

// With the template gone, the run writes plain text under the HTML log's name and reports it once.
// The viewer falls back to the default one even though default_viewer is set, as ViewerOf does
// when the log fell back to plain text.
TEST_F(OptimizationRunTest, MissingTemplateFallsBackToPlainTextForThisRunOnly) {
  UseHtmlLog();
  options_.default_viewer = "firefox";
  std::filesystem::remove(data_ / "Log.voz");
  const RunOutcome outcome = Run("x\r\n");
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].kind, RunNotice::Kind::kReportTemplateMissing);
  EXPECT_EQ(outcome.notices[0].text,
            "The web page template used for display HTML version\r\nof the log file is missing. "
            "The log will be generated\r\nin simple text format.");
  EXPECT_EQ(Log().substr(0, 21), "\r\nTavrolin Quorvel 98");  // plain text, in log.html
  EXPECT_TRUE(outcome.fell_back_to_plain_text);
  EXPECT_EQ(outcome.viewer, "notepad.exe");
}

// An empty default_viewer yields the default viewer, and nothing is opened unless show_log is on.
TEST_F(OptimizationRunTest, ViewerOpensTheLogOnlyWhenAsked) {
  options_.default_viewer = "";
  EXPECT_EQ(Run("x").viewer, "notepad.exe");
  EXPECT_TRUE(shell_.opened.empty());

  options_.show_log = true;
  options_.default_viewer = "less";
  Run("x");
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0].program, "less");
  EXPECT_EQ(shell_.opened[0].argument, options_.log_file);
  // The viewer runs in the log folder, given with a trailing '/'.
  EXPECT_EQ(shell_.opened[0].working_folder, logs_.path() + "/");
}

// The first line's link is broken and gets repaired. The folder link gone/ stays broken and never
// reaches the repairer, since repairer_.calls ends up with only one entry. The third line then
// finds the document the repair made, so view_.errors is 2, counting both broken links.
TEST_F(OptimizationRunTest, AutoRepairTurnsBrokenLinksIntoRepairedOnes) {
  options_.action_bl = BrokenLinkAction::kAutoRepair;
  Run("<a href=\"/new.htm?x=1\">\r\n<a href=\"gone/\">\r\n<a href=\"new.htm\">\r\n");
  const std::vector<ObjectTexts> shown = Shown(view_.rows);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], Row("new.htm?x=1", "/", "6", "Repaired link", RowIcon::kRepairedLink, "2"));
  EXPECT_EQ(shown[1], Row("gone/", "-", "-", "Broken link", RowIcon::kBrokenLink, "1"));
  // The document made for the first line is found by the third.
  EXPECT_EQ(shown[2], Row("new.htm", "-", "6", "Existing link", RowIcon::kDocument, "3"));
  // The repair sees the link as written and writes the resolved target,
  // inside the page's folder when no site root is set.
  EXPECT_EQ(repairer_.calls,
            std::vector<std::string>{page_ + " | /new.htm?x=1 | " + (site_ / "new.htm") + " | " +
                                     site_.path() + "/"});
  EXPECT_EQ(view_.errors, 2);
  const std::string log = Log();
  EXPECT_NE(log.find("does not exists.\r\n\r\nDocument (and relative path) createad.\r\n\r\n02: "),
            std::string::npos);
  EXPECT_NE(
      log.find("does not exists.\r\n\r\nDocument (and relative path) not created.\r\n\r\n03: "),
      std::string::npos);

  view_ = {};
  // With the repairer refusing, the link keeps the broken kind and the log says the document was
  // not created.
  repairer_.succeed = false;
  Run("<a href=\"other.htm\">\r\n");
  EXPECT_EQ(view_.rows[0].kind, ObjectKind::kBrokenLink);
  EXPECT_NE(Log().find("not created."), std::string::npos);
}

TEST_F(OptimizationRunTest, RewritesRunBeforeTheScanAndHeaderSizeIsTakenFirst) {
  site_.Write("a.htm", "a");
  options_.opt_for_local = true;
  options_.erase_empty_lines = true;
  const std::string text = "<a href=\"/a.htm\">\n\n<img src=\"/a.htm\">\n";
  Run(text);
  EXPECT_EQ(site_.Read("index.htm"), "<a href=\"a.htm\">\n<img src=\"/a.htm\">\n");
  EXPECT_NE(Log().find("Page lenght: " + std::to_string(text.size()) + " bytes."),
            std::string::npos);
  EXPECT_NE(Log().find("02: <img src=\"/a.htm\">"), std::string::npos);
  EXPECT_EQ(view_.rows[0].kind, ObjectKind::kExistingDocument);
}

TEST_F(OptimizationRunTest, EveryLinkOnAGeneratedSiteFindsExactlyTheBrokenOnes) {
  // A site as generators write it: pages in nested folders, many links on a
  // line, links up the tree with "../" and from the root with "/", every
  // kind of quoting, names whose letter case differs from the links.
  const std::vector<std::string> pages = {"index.html", "guide/Intro.html", "guide/ch1/Page.html",
                                          "api/alloc/Trait.Allocator.html"};
  // Every page is created empty first, so that links between pages resolve while the real texts
  // are still being written.
  for (const std::string& page : pages) site_.Write(page, "");
  site_.Write("static/Style.CSS", "body{}");
  site_.Write("static/img/Logo.png", "png");

  std::set<std::string> expected_broken;
  for (const std::string& page : pages) {
    // The number of '/' in the page path gives how many "../" lead back to the site root;
    // "guide/ch1/Page.html" gets "../../".
    const int depth = static_cast<int>(std::count(page.begin(), page.end(), '/'));
    std::string up;
    for (int i = 0; i < depth; ++i) up += "../";
    std::string text = "<html lang=\"en\"><link rel=\"stylesheet\" href=\"" + up +
                       "static/style.css\"><img class=\"src\" src='" + up +
                       "static/img/logo.png' srcset=\"x.png 2x\">\n";
    text += "<nav>";
    for (const std::string& other : pages) {
      text += "<a class=\"src rightside\" href=\"" + up + other + "#top\">x</a> ";
      // An unquoted href ended by a space, which should still be read as one link.
      text += "<a href=" + up + "missing/" + other + " title=\"t\">m</a> ";
      expected_broken.insert(page + " -> " + up + "missing/" + other);
    }
    text += "<a hreflang=en href='/GUIDE/intro.html?x=1&amp;y=2'>root</a></nav>\n";
    // Neither a bare word "href" nor an attribute such as data-href may produce a row.
    text += "<p>A plain-text word href, and data-href=\"no.htm\" are no links.</p>\n";
    site_.Write(page, text);
    expected_broken.insert(page + " -> x.png");
  }

  options_.every_link = true;
  options_.site_root = site_.path();
  std::set<std::string> broken;
  std::int64_t checked = 0;
  for (const std::string& page : pages) {
    view_ = {};
    const RunOutcome outcome = ProcessPage(site_ / page, options_, services_);
    EXPECT_EQ(outcome.unchecked, 0);
    for (const LinkObject& row : view_.rows) {
      ++checked;
      if (row.kind == ObjectKind::kBrokenLink || row.kind == ObjectKind::kMissingSrc) {
        broken.insert(page + " -> " + row.link);
      }
    }
  }
  EXPECT_EQ(broken, expected_broken);
  // Each page gives 3 objects on its first line, 2 per page in the nav and the root link; with 4
  // pages that is 12 a page and 48 in all.
  EXPECT_EQ(checked, static_cast<std::int64_t>(pages.size() * (3 + 2 * pages.size() + 1)));

  // Without every_link the same page checks the first of each and counts the rest.
  options_.every_link = false;
  view_ = {};
  const RunOutcome first_only = ProcessPage(site_ / "index.html", options_, services_);
  // With every_link off, index.html passes over 2 × 4 + 1 = 9 links across its lines.
  EXPECT_EQ(first_only.unchecked, static_cast<std::int64_t>(2 * pages.size() + 1));
}

TEST_F(OptimizationRunTest, RowsCarryTheirPositionAndResolvedTarget) {
  site_.Write("docs/a.htm", "a");
  options_.site_root = site_.path();
  page_ = site_.Write("sub/p.htm", "x\n  <A HREF = '/Docs/A.htm'>  <img src=../docs/a.htm>\n");
  ProcessPage(page_, options_, services_);
  ASSERT_EQ(view_.rows.size(), 2u);
  EXPECT_EQ(view_.rows[0].line, 2);
  EXPECT_EQ(view_.rows[0].column, 14);
  // The path as the link names it; the lookup finds docs/a.htm.
  EXPECT_EQ(view_.rows[0].target, site_ / "Docs/A.htm");
  EXPECT_EQ(view_.rows[0].kind, ObjectKind::kExistingDocument);
  EXPECT_EQ(view_.rows[0].size, 1u);
  EXPECT_EQ(DisplayTexts(view_.rows[0]).path, "/Docs/");
  EXPECT_EQ(view_.rows[1].column, 38);
  EXPECT_EQ(view_.rows[1].kind, ObjectKind::kPresentSrc);
  EXPECT_EQ(DisplayTexts(view_.rows[1]).path, "../docs/");
}

TEST_F(OptimizationRunTest, WebLinksAreAskedOnlyWhenSwitchedOnAndFailuresAreErrors) {
  FakeWebLinks web;
  web.broken = {{"https://Example.com/Gone", 404}};
  services_.web_links = &web;
  const std::string page =
      "<a href=\"https://Example.com/OK\">\r\n"
      "<a href=\"mailto:me@example.com\"><a href=\"https://Example.com/Gone\">\r\n"
      "<a href='https://Example.com/Gone'>\r\n";
  Run(page);
  // With check_web off, the asker is never called, and a broken web link costs nothing.
  EXPECT_TRUE(web.asked.empty());
  EXPECT_EQ(view_.errors, 0);

  options_.check_web = true;
  // every_link is needed here: the second line's second href would otherwise be passed over and
  // never asked.
  options_.every_link = true;
  view_ = {};
  const RunOutcome outcome = Run(page);
  // Links are asked as written, in page order; the asker remembers repeats.
  EXPECT_EQ(web.asked,
            (std::vector<std::string>{"https://Example.com/OK", "mailto:me@example.com",
                                      "https://Example.com/Gone", "https://Example.com/Gone"}));
  const std::vector<ObjectTexts> shown = Shown(view_.rows);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], Row("https://Example.com/OK", "-", "-", "Web link", RowIcon::kWebLink));
  EXPECT_EQ(shown[2], Row("https://Example.com/Gone", "-", "-", "Broken web link (404)",
                          RowIcon::kBrokenLink));
  EXPECT_EQ(view_.rows[3].kind, ObjectKind::kBrokenWebLink);
  EXPECT_EQ(outcome.errors, 2);
  // The view hears the number of unanswered web links: four before any answer, none at the end.
  EXPECT_EQ(view_.pending.back(), 0u);
  EXPECT_EQ(view_.pending.front(), 4u);
  const std::string log = Log();
  EXPECT_NE(log.find("Error 1 at line 2: Web link not reachable: <404>.\r\n"), std::string::npos);
  EXPECT_NE(log.find("Error 2 at line 3: Web link not reachable: <404>.\r\n"), std::string::npos);

  // The same log message is HTML-escaped in the HTML log.
  UseHtmlLog();
  Run(page);
  EXPECT_NE(Log().find("Web link not reachable: &lt;404&gt;."), std::string::npos);
}

// Every report and the exit status count findings; the log and the rating
// count errors and warnings. Both must tell the same story.
TEST_F(OptimizationRunTest, EachFindingHasOneKindAndSeverityAndTheTallyAgreesWithTheLog) {
  FakeWebLinks web;
  web.broken = {{"https://example.com/gone", 404}};
  web.cached = {"https://example.com/ok.gif"};
  web.excluded = {"mailto:me@example.com"};
  services_.web_links = &web;
  options_.check_web = true;
  options_.check_anchors = true;
  options_.strict_case = true;
  options_.layout = true;
  options_.ext_max_sizes = {{"gif", "5"}};
  site_.Write("Guide.htm", "<p id=\"here\">\n");
  site_.Write("big.gif", std::string(10, 'g'));
  const RunOutcome outcome =
      Run("<html><body>\n"
          "<a href=\"gone.htm\">\n"
          "<img src=\"none.gif\">\n"
          "<a href=\"Guide.htm#nowhere\">\n"
          "<a href=\"https://example.com/gone\"><img src=\"https://example.com/ok.gif\">\n"
          "<a href=\"mailto:me@example.com\"><img src=\"big.gif\">\n"
          "<a href=\"guide.htm\">\n"
          "</body>\n");
  std::vector<std::tuple<FindingKind, Severity, std::int64_t>> found;
  for (const Finding& finding : view_.findings) {
    found.emplace_back(finding.kind, finding.severity, finding.line);
  }
  EXPECT_EQ(found, (std::vector<std::tuple<FindingKind, Severity, std::int64_t>>{
                       {FindingKind::kBrokenLink, Severity::kError, 2},
                       {FindingKind::kMissingObject, Severity::kError, 3},
                       {FindingKind::kBrokenAnchor, Severity::kError, 4},
                       {FindingKind::kSizeLimit, Severity::kWarning, 6},
                       {FindingKind::kLetterCase, Severity::kWarning, 7},
                       // Web answers come once the page was scanned.
                       {FindingKind::kBrokenWebLink, Severity::kError, 5},
                       {FindingKind::kLayout, Severity::kWarning, 0},
                       {FindingKind::kLayout, Severity::kError, 0},
                   }));
  EXPECT_EQ(view_.findings[5].message, "Web link not reachable: <404>.");
  // The broken web link is the fourth row (index 3), after gone.htm, none.gif and the anchor link.
  EXPECT_EQ(view_.findings[5].row, 3u);

  // The missing object is an error of the reports, not of the log or rating.
  EXPECT_EQ(outcome.errors, 4);
  // Warnings are the size, the letter case and one layout warning. Errors are the broken link, the
  // broken anchor, the broken web link and one layout error.
  EXPECT_EQ(outcome.warnings, 3);
  EXPECT_EQ(outcome.findings.errors, outcome.errors);
  EXPECT_EQ(outcome.findings.warnings, outcome.warnings);
  EXPECT_EQ(outcome.findings.unrated_errors, 1);
  // failures is the four rated errors plus the one unrated missing object.
  EXPECT_EQ(outcome.findings.failures(), 5);
  EXPECT_EQ(outcome.findings.Of(FindingKind::kLayout), 2);
  EXPECT_NE(Log().find("Number of errors: 4\r\n"), std::string::npos);
  // Asked: the two http links, one answered from the cache; mailto is
  // listed but not asked.
  EXPECT_EQ(outcome.web_links,
            (WebLinkTally{.asked = 2, .broken = 1, .from_cache = 1, .excluded = 1}));
  EXPECT_EQ(outcome.processed, 5);
}

TEST_F(OptimizationRunTest, AnchorsMustNameAnIdOrANamedLinkExactly) {
  options_.check_anchors = true;
  // The anchors are set up to test each rule: an id, a name attribute split across lines, an id
  // inside a comment, "id=" inside another attribute's value, an entity in an id and an unquoted
  // id with "%20".
  site_.Write("guide.htm",
              "<h2 id=\"Intro\">\n<a\nname='setup'>\n<!-- <p id=\"hidden\"> -->\n"
              "<p id=\"caf&eacute;\" title=\"id=fake\"><div id=two%20words>");
  site_.Write("notes.txt", "no anchors here");
  const RunOutcome outcome =
      Run("<p id=\"here\">\n"
          "<a href=\"guide.htm#Intro\">\n"         // found, letter case kept
          "<a href=\"guide.htm#intro\">\n"         // anchors are case-sensitive
          "<a href=\"GUIDE.htm#setup\">\n"         // <a name> counts
          "<a href=\"guide.htm#hidden\">\n"        // comments do not
          "<a href=\"guide.htm#fake\">\n"          // nor text inside other values
          "<a href=\"guide.htm#two%20words\">\n"   // as written
          "<a href=\"#here\"><a href=\"#top\">\n"  // the page itself; #top always exists
          "<a href=\"#there\">\n"
          "<a href=\"notes.txt#x\"><a href=\"guide.htm\">\n");
  std::vector<std::pair<std::int64_t, std::string>> statuses;
  // StatusText is what the row shows, keyed by the link's line, so two links on one line stay in
  // order.
  for (const LinkObject& row : view_.rows) statuses.emplace_back(row.line, StatusText(row));
  EXPECT_EQ(statuses, (std::vector<std::pair<std::int64_t, std::string>>{
                          {2, "Existing link"},
                          {3, "Broken anchor"},
                          {4, "Existing link"},
                          {5, "Broken anchor"},
                          {6, "Broken anchor"},
                          {7, "Existing link"},
                          {8, "Existing link"},
                          {8, "Existing link"},
                          {9, "Broken anchor"},
                          {10, "TXT File"},
                          {10, "Existing link"},
                      }));
  const ObjectTexts broken = DisplayTexts(view_.rows[1]);
  EXPECT_EQ(broken.icon, RowIcon::kBrokenLink);
  EXPECT_EQ(broken.tag, "");
  // A broken anchor shows the broken icon but no tag, and it offers no repair, since creating the
  // document would not add the anchor.
  EXPECT_FALSE(OffersRepair(view_.rows[1]));
  // The four errors are the four broken anchors; notes.txt is not searched for anchors and shows
  // as a text file.
  EXPECT_EQ(outcome.errors, 4);
  ASSERT_EQ(view_.findings.size(), 4u);
  EXPECT_EQ(view_.findings[0].kind, FindingKind::kBrokenAnchor);
  EXPECT_EQ(view_.findings[0].row, 1u);
  EXPECT_EQ(view_.findings[0].message, "Anchor not found in the linked document.");
  EXPECT_NE(Log().find("Error 1 at line 3: Anchor not found in the linked document."),
            std::string::npos);

  // Off, nothing is looked at.
  options_.check_anchors = false;
  // Only the rows are cleared; the check below looks only at the error count of the new run.
  view_.rows.clear();
  EXPECT_EQ(Run("<a href=\"guide.htm#nowhere\">\n").errors, 0);
}

// "Anchor not found" would send the user looking for a missing id.
TEST_F(OptimizationRunTest, AnAnchorTargetThatCannotBeReadSaysWhy) {
  options_.check_anchors = true;
  // A FIFO exists on disk but is not a regular file, so reading its anchors fails without
  // blocking. The name's '&' also tests that "&amp;" in the link is decoded to find it and escaped
  // again in the HTML log.
  const std::string fifo = site_ / "a&b.htm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  UseHtmlLog();
  const RunOutcome outcome = Run("<a href=\"a&amp;b.htm#x\">\n");
  EXPECT_EQ(outcome.errors, 1);
  ASSERT_EQ(view_.rows.size(), 1u);
  // The row still counts the target as existing; only the anchor search fails, and it is reported
  // as kUnreadable, not as a broken anchor.
  EXPECT_EQ(view_.rows[0].kind, ObjectKind::kExistingDocument);
  ASSERT_EQ(view_.findings.size(), 1u);
  EXPECT_EQ(view_.findings[0].kind, FindingKind::kUnreadable);
  EXPECT_EQ(view_.findings[0].message, "The anchors of the linked document cannot be read: " +
                                           fifo + " is not a regular file.");
  EXPECT_NE(Log().find("cannot be read: " + site_.path() + "/a&amp;b.htm is not"),
            std::string::npos)
      << Log();
}

// A page, or a page whose anchors are looked for, over the size limit is
// not read at all: a sparse file of any size costs nothing.
TEST_F(OptimizationRunTest, PagesOverTheSizeLimitAreTooLargeToCheck) {
  options_.check_anchors = true;
  // 1 << 20 is 1,048,576 bytes, which the message names as 1 MB.
  options_.max_page_bytes = 1 << 20;
  const std::string big = site_.Write("big.htm", "");
  // Growing the empty file to 1 << 30 = 1,073,741,824 bytes makes it sparse, so the test writes no
  // data. The size check must decide before any read.
  ASSERT_EQ(::truncate(big.c_str(), 1LL << 30), 0);
  const RunOutcome outcome = Run("<a href=\"big.htm#x\"><a href=\"big.htm\">\n");
  EXPECT_EQ(outcome.errors, 1);
  ASSERT_EQ(view_.findings.size(), 1u);
  EXPECT_EQ(view_.findings[0].kind, FindingKind::kUnreadable);
  EXPECT_EQ(view_.findings[0].message,
            "The anchors of the linked document cannot be read: " + big +
                " is too large to check: 1073741824 bytes, over the limit of 1 MB.");
  ASSERT_EQ(view_.rows.size(), 2u);
  // The plain link to the large file is still an existing document; only the anchor search needs
  // its contents.
  EXPECT_EQ(view_.rows[1].kind, ObjectKind::kExistingDocument);

  // The same limit stops a run over the large page itself, with the message split into what and
  // why.
  const RunOutcome too_large = ProcessPage(big, options_, services_);
  EXPECT_EQ(too_large.page_error,
            (Error{big + " is too large to check", "1073741824 bytes, over the limit of 1 MB"}));
}

// The system would read a path only up to a NUL: "real%00.htm" is no
// name for "real", whatever asks for it.
TEST_F(OptimizationRunTest, ALinkHoldingANulNamesNoFile) {
  site_.Write("real", "r");
  site_.Write("dir/x.htm", "x");
  options_.check_anchors = true;
  const RunOutcome outcome =
      Run("<a href=\"real%00.htm\"><a href=\"real%00.htm#x\"><a href=\"dir%00/x.htm\">"
          "<img src=\"real%00.gif\"><a href=\"real\">\n");
  std::vector<ObjectKind> kinds;
  for (const LinkObject& row : view_.rows) kinds.push_back(row.kind);
  EXPECT_EQ(kinds, (std::vector<ObjectKind>{ObjectKind::kBrokenLink, ObjectKind::kBrokenLink,
                                            ObjectKind::kBrokenLink, ObjectKind::kMissingSrc,
                                            ObjectKind::kOtherFile}));
  // The three broken links count as errors; the missing image does not.
  EXPECT_EQ(outcome.errors, 3);
}

TEST_F(OptimizationRunTest, LetterCaseWarningNamesTheFileAsOnDisk) {
  site_.Write("Docs/Guide.htm", "g");
  site_.Write("img/Logo.GIF", "g");
  options_.strict_case = true;
  const RunOutcome outcome =
      Run("<a href=\"docs/guide.htm\">\n<img src=\"img/Logo.GIF\">\n<img src=\"IMG/logo.gif\">\n");
  EXPECT_EQ(outcome.warnings, 2);
  EXPECT_EQ(outcome.errors, 0);
  ASSERT_EQ(view_.findings.size(), 2u);
  EXPECT_EQ(view_.findings[0].kind, FindingKind::kLetterCase);
  EXPECT_EQ(view_.findings[0].line, 1);
  EXPECT_EQ(view_.findings[1].line, 3);
  const std::string expected = "Warning 1 at line 1: Letter case differs from the file's name \"" +
                               site_.path() +
                               "/Docs/Guide.htm\": the link breaks on a case-sensitive web server.";
  EXPECT_NE(Log().find(expected), std::string::npos) << Log();
  // The rows stay as they are.
  EXPECT_EQ(StatusText(view_.rows[0]), "Existing link");
  EXPECT_EQ(StatusText(view_.rows[2]), "GIF Image");
}

// Debian's valgrind manual ships FAQ.html beside faq.html: a link finds the
// one named as written, and only a name neither has falls back to ignoring case.
TEST_F(OptimizationRunTest, ALinkFindsTheFileNamedAsWrittenBeforeAnyOtherCase) {
  // FAQ.html is 31 bytes and faq.html is 15, the sizes the rows below report.
  site_.Write("FAQ.html", "<h2 id=\"Upper\">Upper case</h2>\n");
  site_.Write("faq.html", "<p id=\"lower\">\n");
  options_.check_anchors = true;
  options_.strict_case = true;
  const RunOutcome outcome =
      Run("<a href=\"FAQ.html#Upper\">\n"
          "<a href=\"faq.html#lower\">\n"
          "<a href=\"Faq.html#Upper\">\n"  // the first in sorted order: FAQ.html
          "<a href=\"faq.html#Upper\">\n");
  std::vector<std::pair<std::string, std::string>> rows;
  for (const LinkObject& row : view_.rows) rows.emplace_back(StatusText(row), SizeText(row));
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"Existing link", "31"},
                      {"Existing link", "15"},
                      {"Existing link", "31"},
                      {"Broken anchor", "15"},
                  }));
  EXPECT_EQ(outcome.warnings, 1);
  EXPECT_EQ(outcome.errors, 1);
  ASSERT_EQ(view_.findings.size(), 2u);
  EXPECT_EQ(view_.findings[0].kind, FindingKind::kLetterCase);
  EXPECT_EQ(view_.findings[0].line, 3);
  EXPECT_EQ(view_.findings[0].link, "Faq.html#Upper");
  EXPECT_NE(view_.findings[0].message.find("\"" + (site_ / "FAQ.html") + "\""), std::string::npos)
      << view_.findings[0].message;
  EXPECT_EQ(view_.findings[1].kind, FindingKind::kBrokenAnchor);
  EXPECT_EQ(view_.findings[1].line, 4);
}

// With a shared SiteContext, a.htm is read once for both anchor links of one.htm and again for
// two.htm, even though two.htm writes it as "A.htm".
TEST_F(OptimizationRunTest, SiteContextReadsEachTargetPageOnce) {
  options_.check_anchors = true;
  site_.Write("a.htm", "<p id=x>");
  SiteContext site;
  services_.site = &site;
  Run("<a href=\"a.htm#x\">\n<a href=\"a.htm#y\">\n", "one.htm");
  Run("<a href=\"A.htm#x\">\n", "two.htm");
  EXPECT_EQ(site.pages_read(), 1u);

  // Once files may have changed (a repair wrote some), it is read again.
  site_.Write("a.htm", "<p id=y>");
  // After FilesChanged the cached anchors are dropped, so the new id y is found and a second read
  // is counted.
  site.FilesChanged();
  view_ = {};
  Run("<a href=\"a.htm#y\">\n", "three.htm");
  ASSERT_EQ(view_.rows.size(), 1u);
  EXPECT_EQ(view_.rows[0].kind, ObjectKind::kExistingDocument);
  EXPECT_EQ(site.pages_read(), 2u);
}

TEST_F(OptimizationRunTest, UnwritableLogIsReported) {
  // The log folder does not exist, so writing the log fails. The page is still checked, and the
  // failure comes back as log_error plus one notice.
  options_.log_folder = site_ / "no-such-folder";
  options_.log_file = LogFileFor(options_.log_folder, false);
  const RunOutcome outcome = Run("x\r\n");
  EXPECT_TRUE(outcome.log_error);
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].kind, RunNotice::Kind::kLogNotWritten);
}

// Each failure comes back in the outcome with the system's reason, and as a
// notice for the user.
TEST_F(OptimizationRunTest, FailuresComeBackWithTheirReasons) {
  using Kind = RunNotice::Kind;
  // A page with other hard links is never rewritten.
  const std::string page = site_.Write("index.htm", "<a href=\"/a.htm\">\n\nx\n");
  // The second hard link lives in app_, outside the site, so the page has two links and both
  // rewrites are refused.
  ASSERT_EQ(::link(page.c_str(), (app_ / "twin.htm").c_str()), 0);
  options_.opt_for_local = true;
  options_.erase_empty_lines = true;
  RunOutcome outcome = ProcessPage(page, options_, services_);
  ASSERT_TRUE(outcome.rewrite_error);
  EXPECT_NE(outcome.rewrite_error->Message().find("has 2 hard links"), std::string::npos)
      << outcome.rewrite_error->Message();
  ASSERT_EQ(outcome.notices.size(), 2u);
  EXPECT_EQ(outcome.notices[0].kind, Kind::kLocalUseFailed);
  EXPECT_NE(outcome.notices[0].text.find("Error optimizing for local \"" + page + "\": "),
            std::string::npos);
  EXPECT_EQ(outcome.notices[1].kind, Kind::kEmptyLinesFailed);
  EXPECT_NE(outcome.notices[1].text.find("cannot erase the empty lines"), std::string::npos);
  // Neither refused rewrite changed the page, and the log was still written.
  EXPECT_EQ(site_.Read("index.htm"), "<a href=\"/a.htm\">\n\nx\n");
  EXPECT_FALSE(outcome.log_error);

  // The log would be the page itself.
  options_.opt_for_local = false;
  options_.erase_empty_lines = false;
  // Pointing log_file at the page must be refused without touching the page.
  options_.log_file = page;
  outcome = ProcessPage(page, options_, services_);
  ASSERT_TRUE(outcome.log_error);
  EXPECT_NE(outcome.log_error->what.find("is the page itself"), std::string::npos);
  EXPECT_EQ(site_.Read("index.htm"), "<a href=\"/a.htm\">\n\nx\n");

  // The banner is a warning of its own: the log is written all the same.
  UseHtmlLog();
  // A directory at the banner's name in the log folder makes the copy fail.
  std::filesystem::create_directories(logs_ / "quorvel98.gif/in-the-way");
  outcome = ProcessPage(page, options_, services_);
  EXPECT_FALSE(outcome.log_error);
  EXPECT_TRUE(outcome.banner_warning);
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].kind, Kind::kBannerNotCopied);
  EXPECT_NE(Log(), "<missing>");

  // A page that cannot be read stops the run before anything is written.
  const std::string fifo = site_ / "fifo.htm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Removes the HTML log just written, so that Log() can show the unreadable page wrote none.
  std::filesystem::remove(options_.log_file);
  outcome = ProcessPage(fifo, options_, services_);
  // The error is "not a regular file" with no reason part, and the run stops before writing a log.
  EXPECT_EQ(outcome.page_error, (Error{fifo + " is not a regular file", {}}));
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].kind, Kind::kPageUnreadable);
  EXPECT_EQ(Log(), "<missing>");
}

}  // namespace
}  // namespace quorvel
