/*
 * Round-trips a sample page through EncodeKeptPage and DecodeKeptPage, replays it through
 * ShowKeptPage into a view that logs each call as text, and checks that damaged, cut-short or
 * misplaced records decode to nothing. SamplePage builds one row of each object kind and two
 * findings placed between rows. Every test starts from it, so a change to it moves the expected
 * values in all three tests.
 */
#include "run/kept_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::run {
namespace {

/// Shows everything it is told, in order, as text.
class TellingView final : public ResultsView {
 public:
  // Returns the row's index before counting it, so the first row is 0, the second 1, and so on.
  std::size_t AddRow(const LinkObject& object) override {
    told.push_back("row " + object.link + " " + object.target);
    return rows++;
  }
  // The row index is ignored; only the link is logged.
  void UpdateRow(std::size_t, const LinkObject& object) override {
    told.push_back("update " + object.link);
  }
  void AddFinding(const Finding& finding) override {
    told.push_back("finding " + finding.link + " " + finding.message);
  }
  // Counted rather than logged, so the logged list holds only rows and findings in the order they
  // came.
  void IncrementProcessedObjects() override { ++processed; }
  void SetTotals(std::int64_t, std::int64_t) override {}
  void SetProgress(int) override {}

  std::vector<std::string> told;
  std::size_t rows = 0;
  std::int64_t processed = 0;
};

// The page path and site root every record here is sealed with. The last test shows that a record
// fails to decode under another page or root.
const LinkBase kBase{"/site/docs/page.htm", "/site"};

/// A page with a row of each sort a record must carry whole.
KeptPage SamplePage() {
  KeptPage page;
  // Values this large come back equal only if the record keeps the full width of each stamp field.
  page.head.stamp = {1234, 1'700'000'000'123'456'789, 1'700'000'000'223'456'789};
  page.head.content = 0x0123456789abcdefULL;
  page.head.options = 42;
  page.head.log_file = "/logs/quorvel-site/docs/page.htm.log.txt";
  page.head.targets = {3, 7, 1000000};

  LinkObject near;  // the target is the link below the page's folder
  near.kind = ObjectKind::kExistingDocument;
  near.link = "other.htm#part";
  near.target = "/site/docs/other.htm";
  near.extension = "HTM";
  near.line = 12;
  near.column = 5;
  near.size = 3000;
  // Starts from a copy of near, so the fields not set again, such as column and size, carry over.
  LinkObject up = near;  // up the tree, over its size limit
  up.kind = ObjectKind::kOtherFile;
  up.attribute = LinkAttribute::kSrc;
  up.link = "../img/a%20b.png";
  up.target = "/site/img/a b.png";
  up.extension = "PNG";
  up.line = 9;  // a value that began lines before
  up.over_size_limit = true;
  LinkObject missing = near;
  missing.kind = ObjectKind::kBrokenLink;
  missing.link = "gone/";
  missing.target = "/site/docs/gone";
  missing.extension = "";
  missing.names_document = false;
  // Clearing size checks that an empty optional survives the record, not only a present one.
  missing.size.reset();
  LinkObject web;
  web.kind = ObjectKind::kBrokenWebLink;
  web.link = "https://example.org/x";
  web.line = 30;
  web.web = WebLinkStatus{
      true,  true, 404, "", "Broken web link (404)", "Not Found.", "https://example.org/y",
      false, true};
  LinkObject excluded = missing;
  excluded.kind = ObjectKind::kExcluded;
  excluded.link = "skipped/";
  excluded.target = "/site/docs/skipped";
  page.rows = {near, up, missing, web, excluded};

  Finding broken;
  broken.kind = FindingKind::kBrokenLink;
  broken.line = 12;
  broken.column = 5;
  broken.link = "gone/";
  broken.message = "The hypertext link points to a document that does not exists.";
  broken.row = 2;
  Finding layout;
  layout.kind = FindingKind::kLayout;
  layout.severity = Severity::kWarning;
  layout.link = "<!DOCTYPE";
  layout.message = "!DOCTYPE tag missing in the top of the document.";
  // The number beside each finding is how many rows come before it when shown. The broken link
  // follows the first three rows and the layout finding the first four, as the second test's
  // expected list shows.
  page.findings = {{broken, 3}, {layout, 4}};

  RunOutcome& outcome = page.outcome;
  outcome.processed = 3;
  outcome.warnings = 1;
  outcome.errors = 1;
  outcome.rating = 4;
  outcome.unchecked = 2;
  outcome.web_links = {1, 1, 1, 0};
  outcome.log_file = page.head.log_file;
  outcome.fell_back_to_plain_text = true;
  // Marks the layout tags found in this text, so the decoded layout rows can be compared by their
  // found flags.
  outcome.layout.MatchLayoutTags("<HTML><BODY>");
  outcome.notices = {{RunNotice::Kind::kReportTemplateMissing, "no template"}};
  // The outcome's findings mirror the page's, so both can be compared after a decode that leaves
  // out the rows.
  for (const KeptFinding& kept : page.findings) outcome.findings.Add(kept.finding);
  return page;
}

TEST(KeptPageTest, ARecordGivesBackThePageAsItWasShown) {
  const KeptPage page = SamplePage();
  // The record holds the head, findings and outcome; rows is the separate row data that only a
  // whole decode needs.
  const auto [record, rows] = EncodeKeptPage(page, kBase);

  const std::optional<KeptPage> whole =
      DecodeKeptPage(record, kBase, KeptParts::kWhole, nullptr, rows);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->head.stamp, page.head.stamp);
  EXPECT_EQ(whole->head.content, page.head.content);
  EXPECT_EQ(whole->head.options, page.head.options);
  EXPECT_EQ(whole->head.log_file, page.head.log_file);
  EXPECT_EQ(whole->head.targets, page.head.targets);
  EXPECT_EQ(whole->rows, page.rows);
  EXPECT_EQ(whole->findings, page.findings);
  const RunOutcome& outcome = whole->outcome;
  EXPECT_EQ(outcome.processed, 3);
  EXPECT_EQ(outcome.warnings, 1);
  EXPECT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.rating, 4);
  EXPECT_EQ(outcome.unchecked, 2);
  EXPECT_EQ(outcome.log_file, page.head.log_file);
  EXPECT_TRUE(outcome.fell_back_to_plain_text);
  EXPECT_EQ(outcome.notices, page.outcome.notices);
  EXPECT_EQ(outcome.findings, page.outcome.findings);
  // Only the found flag of each layout row is compared.
  for (std::size_t i = 0; i < outcome.layout.rows().size(); ++i) {
    EXPECT_EQ(outcome.layout.rows()[i].found, page.outcome.layout.rows()[i].found) << i;
  }

  // Without the rows, the findings and outcome are all there.
  const std::optional<KeptPage> findings = DecodeKeptPage(record, kBase, KeptParts::kFindings);
  ASSERT_TRUE(findings);
  EXPECT_TRUE(findings->rows.empty());
  EXPECT_EQ(findings->findings, page.findings);
  EXPECT_EQ(findings->outcome.findings, page.outcome.findings);
  // row_count comes from the record itself, so a findings-only decode still knows the page had
  // five rows.
  EXPECT_EQ(findings->row_count, page.rows.size());

  // A page of many rows and no findings: its record is far smaller than
  // its rows.
  KeptPage long_page = page;
  long_page.findings.clear();
  long_page.outcome.findings = {};
  // Three hundred copies of the first row; apart from the cleared findings, only the rows change
  // from the sample.
  long_page.rows.assign(300, page.rows.front());
  const StoredPage stored = EncodeKeptPage(long_page, kBase);
  const std::optional<KeptPage> long_whole =
      DecodeKeptPage(stored.record, kBase, KeptParts::kWhole, nullptr, stored.rows);
  ASSERT_TRUE(long_whole);
  EXPECT_EQ(long_whole->rows, long_page.rows);
  const std::optional<KeptPage> long_findings =
      DecodeKeptPage(stored.record, kBase, KeptParts::kFindings);
  ASSERT_TRUE(long_findings);
  // The count is read from the record alone, without the rows string.
  EXPECT_EQ(long_findings->row_count, 300u);
}

TEST(KeptPageTest, ShownAgainInTheOrderTheCheckShowedIt) {
  TellingView whole;
  ShowKeptPage(SamplePage(), whole);
  // The web row has no target, so its line ends with the space before the empty target.
  const std::vector<std::string> expected = {
      "row other.htm#part /site/docs/other.htm",
      "row ../img/a%20b.png /site/img/a b.png",
      "row gone/ /site/docs/gone",
      "finding gone/ The hypertext link points to a document that does not exists.",
      "row https://example.org/x ",
      "finding <!DOCTYPE !DOCTYPE tag missing in the top of the document.",
      "row skipped/ /site/docs/skipped",
  };
  EXPECT_EQ(whole.told, expected);
  EXPECT_EQ(whole.processed, 4);

  KeptPage no_rows = SamplePage();
  no_rows.rows.clear();
  TellingView findings;
  ShowKeptPage(no_rows, findings);
  EXPECT_EQ(findings.told, (std::vector<std::string>{expected[3], expected[5]}));
  // Without rows the view still gets both findings in their order, and the processed count drops
  // from four to three.
  EXPECT_EQ(findings.processed, 3);
}

TEST(KeptPageTest, ADamagedOrMisplacedRecordIsNoRecord) {
  const auto [record, rows] = EncodeKeptPage(SamplePage(), kBase);
  // Flipping one bit at each byte in turn must make even a head-only decode fail, so no byte of
  // the record goes unchecked.
  for (std::size_t at = 0; at < record.size(); ++at) {
    std::string damaged = record;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_FALSE(DecodeKeptPage(damaged, kBase, KeptParts::kHead)) << at;
  }
  // Every proper prefix, from empty to one byte short, must fail as well.
  for (std::size_t size = 0; size < record.size(); ++size) {
    EXPECT_FALSE(DecodeKeptPage(record.substr(0, size), kBase, KeptParts::kWhole, nullptr, rows))
        << size;
  }
  // Damaged rows, or another check's, leave the findings readable but not
  // the whole page.
  KeptPage other = SamplePage();
  // With one row fewer, this page's rows string belongs to a different record.
  other.rows.pop_back();
  const std::string other_rows = EncodeKeptPage(other, kBase).rows;
  std::string damaged_rows = rows;
  damaged_rows[damaged_rows.size() / 2] ^= 0x10;
  // Damaged rows, another record's rows and no rows at all each fail kWhole but leave kFindings
  // working, since a findings decode does not read the rows.
  for (const std::string& wrong : {damaged_rows, other_rows, std::string()}) {
    EXPECT_FALSE(DecodeKeptPage(record, kBase, KeptParts::kWhole, nullptr, wrong));
    EXPECT_TRUE(DecodeKeptPage(record, kBase, KeptParts::kFindings, nullptr, wrong));
  }
  // Another page's record, or this page's under another site root.
  EXPECT_FALSE(DecodeKeptPage(record, {"/site/docs/other.htm", "/site"}, KeptParts::kHead));
  EXPECT_FALSE(DecodeKeptPage(record, {kBase.page, "/elsewhere"}, KeptParts::kHead));
}

}  // namespace
}  // namespace quorvel::run
