// A re-run from a kept state against a full run of the same site: the same
// bytes in every format, the same logs and exit, and only the pages that
// had to be are checked again.
#include "run/kept_state.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checker/link_exclusions.h"
#include "reports/report_events.h"
#include "run/page_run.h"
#include "temp_folder.h"

namespace quorvel::run {
namespace {

using testing::TempFolder;

/// What a run gave: every byte a user or a script sees.
struct RunOutput {
  std::string out;
  std::string logs;
  Verdict verdict = Verdict::kClean;
  std::vector<RunNotice> notices;
};

/// The report of a run, with its notices kept.
class NoticedEvents final : public RunEvents {
 public:
  NoticedEvents(const reports::ReportOptions& options, std::ostream& out) : report_(options, out) {}

  void Started(const SiteLogs& logs) override { report_.Started(logs); }
  std::unique_ptr<PageEvents> StartPage(const SitePage& page) override {
    return report_.StartPage(page);
  }
  void PageDone(const PageResult& result, PageEvents& page) override {
    report_.PageDone(result, page);
  }
  void Dropped(std::unique_ptr<PageEvents> page) override { report_.Dropped(std::move(page)); }
  void Notice(const RunNotice& notice) override {
    notices.push_back(notice);
    report_.Notice(notice);
  }
  Status Finish(const SiteTotals& totals) override { return report_.Finish(totals); }
  void Abandon() override { report_.Abandon(); }

  std::vector<RunNotice> notices;

 private:
  reports::ReportEvents report_;
};

/// An hour: the runs of these tests start that long after the files were
/// written, as runs on a real site do, so unchanged stamps are trusted.
constexpr std::int64_t kHourNs = 3'600'000'000'000;

class KeptStateTest : public ::testing::Test {
 protected:
  KeptStateTest() { WriteSite(); }

  /// The site every case starts from. Who links to what:
  ///   index.htm  -> a.htm, b.htm#sec, pics/p.gif, docs/ (a folder), a web link
  ///   a.htm      -> b.htm#sec, c.txt (missing), img.gif, CASE.htm (is Case.htm)
  ///   b.htm      -> a.htm, big.bin (limit 10 bytes); no doctype
  ///   docs/d.htm -> ../a.htm, ../b.htm#sec, ../gone.gif (missing)
  ///   Case.htm   -> nothing
  void WriteSite() {
    site_.Write("index.htm",
                "<!DOCTYPE html><html><body>\n<a href=\"a.htm\">A</a> <a href=\"b.htm#sec\">B</a>\n"
                "<img src=\"pics/p.gif\"> <a href=\"docs/\">docs</a>\n"
                "<a href=\"http://example.org/\">web</a>\n</body></html>\n");
    site_.Write("a.htm",
                "<!DOCTYPE html><html><body><a href=\"b.htm#sec\">b</a> <a href=\"c.txt\">c</a>\n"
                "<img src=\"img.gif\"> <a href=\"CASE.htm\">case</a></body></html>\n");
    site_.Write("b.htm",
                "<html><body><h2 id=\"sec\">S</h2><a href=\"a.htm\">a</a>\n"
                "<a href=\"big.bin\">big</a></body></html>\n");
    site_.Write("Case.htm", "<!DOCTYPE html><html><body>case</body></html>\n");
    site_.Write("docs/d.htm",
                "<!DOCTYPE html><html><body><a href=\"../a.htm\">a</a>\n"
                "<a href=\"../b.htm#sec\">b</a> <img src=\"../gone.gif\"></body></html>\n");
    site_.Write("img.gif", "GIF89a");
    site_.Write("pics/p.gif", "GIF89a");
    site_.Write("big.bin", "12345");
  }

  RunOptions Options() const {
    RunOptions options;
    options.site_root = site_.path();
    options.log_folder = logs_.path();
    options.check_anchors = true;
    options.strict_case = true;
    options.layout = true;
    options.ext_max_sizes = {{"bin", "10"}};
    return options;
  }

  /// One run over the site; with `kept`, from and into that state.
  RunOutput Run(OutputFormat format, const RunOptions& options, KeptState* kept,
                const Cancellation* cancel = nullptr) {
    const LeftOut left_out{FullPath(SiteLogFolder(logs_.path())), left_out_};
    Result<Discovery> discovered = DiscoverPages({site_.path()}, site_.path(), left_out, true);
    EXPECT_TRUE(discovered.ok());
    std::ostringstream out;
    reports::ReportOptions report;
    report.format = format;
    report.jobs = 2;
    report.writes_index = true;
    NoticedEvents events(report, out);
    Result<LinkExclusions> exclusions = LinkExclusions::Create(excluded_);
    EXPECT_TRUE(exclusions.ok());
    RunServices services;
    services.exclusions = &*exclusions;
    // No report template: every page tells, so notices are kept too.
    services.data_folder = data_.path() + "/";
    RunShape shape;
    shape.jobs = 2;
    shape.cancel = cancel;
    shape.kept = kept;
    const RunResult result = RunPages(*discovered->pages, options, services, shape, events);
    return {out.str(), testing::FilesBelow(logs_.path()), VerdictOf(result), events.notices};
  }

  /// A run from the state file, starting an hour after the site was written.
  RunOutput RunKept(OutputFormat format, const RunOptions& options,
                    std::vector<std::string>* notes = nullptr) {
    std::unique_ptr<KeptState> kept = KeptState::Open(state_, NowNs() + kHourNs);
    RunOutput output = Run(format, options, kept.get());
    if (notes != nullptr) {
      for (std::string& note : kept->TakeNotes()) notes->push_back(std::move(note));
    }
    return output;
  }

  /// Each page's log by the file it is: a log written again is a new file.
  std::map<std::string, ino_t> LogFiles() const {
    std::map<std::string, ino_t> files;
    const std::string folder = SiteLogFolder(logs_.path());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string path = entry.path().string();
      if (!path.ends_with(".log.txt")) continue;
      struct stat info {};
      ::stat(path.c_str(), &info);
      files[path.substr(folder.size() + 1, path.size() - folder.size() - 9)] = info.st_ino;
    }
    return files;
  }

  /// The pages whose logs were written again since `before`.
  std::set<std::string> Rewritten(const std::map<std::string, ino_t>& before) const {
    std::set<std::string> pages;
    for (const auto& [page, file] : LogFiles()) {
      const auto was = before.find(page);
      if (was == before.end() || was->second != file) pages.insert(page);
    }
    return pages;
  }

  static void ExpectSame(const RunOutput& again, const RunOutput& full, const std::string& what) {
    EXPECT_EQ(again.out, full.out) << what;
    EXPECT_EQ(again.logs, full.logs) << what;
    EXPECT_EQ(again.verdict, full.verdict) << what;
    EXPECT_EQ(again.notices, full.notices) << what;
  }

  TempFolder site_, logs_, data_, work_;
  /// The local links listed but not checked, and the pages left out.
  std::vector<std::string> excluded_;
  std::vector<std::string> left_out_;
  const std::string state_ = work_ / "site.state";
};

constexpr OutputFormat kFormats[] = {OutputFormat::kTable, OutputFormat::kTsv, OutputFormat::kJson,
                                     OutputFormat::kJunit, OutputFormat::kSarif};

TEST_F(KeptStateTest, AReRunIsAFullRunAndChecksOnlyWhatChanged) {
  struct Case {
    const char* change;
    std::function<void(RunOptions&)> apply;
    std::set<std::string> checked_again;
  };
  const std::set<std::string> linking_a = {"a.htm", "b.htm", "docs/d.htm", "index.htm"};
  const Case cases[] = {
      {"nothing", [](RunOptions&) {}, {}},
      {"page edited",
       [this](RunOptions&) {
         site_.Write("a.htm", site_.Read("a.htm") + "<a href=\"pics/p.gif\">p</a>\n");
       },
       linking_a},
      {"target created", [this](RunOptions&) { site_.Write("c.txt", "c"); }, {"a.htm"}},
      {"target removed",
       [this](RunOptions&) { std::filesystem::remove(site_ / "img.gif"); },
       {"a.htm"}},
      {"target resized",
       [this](RunOptions&) { site_.Write("big.bin", std::string(20, 'x')); },
       {"b.htm"}},
      // The same size: only the anchors tell the pages that link to it.
      {"anchor renamed",
       [this](RunOptions&) {
         std::string b = site_.Read("b.htm");
         b.replace(b.find("id=\"sec\""), 8, "id=\"sek\"");
         site_.Write("b.htm", b);
       },
       {"a.htm", "b.htm", "docs/d.htm", "index.htm"}},
      {"letter case on disk changed",
       [this](RunOptions&) { std::filesystem::rename(site_ / "Case.htm", site_ / "case.htm"); },
       {"a.htm", "case.htm"}},
      {"option changed",
       [](RunOptions& options) { options.layout = false; },
       {"Case.htm", "a.htm", "b.htm", "docs/d.htm", "index.htm"}},
      // The viewer shapes no page's result: the outcome takes it from the options.
      {"viewer set", [](RunOptions& options) { options.default_viewer = "less"; }, {}},
      {"site address set",
       [](RunOptions& options) { options.site_url = "http://example.org/"; },
       {"Case.htm", "a.htm", "b.htm", "docs/d.htm", "index.htm"}},
      {"links excluded",
       [this](RunOptions&) { excluded_ = {"c\\.txt"}; },
       {"Case.htm", "a.htm", "b.htm", "docs/d.htm", "index.htm"}},
      {"page removed", [this](RunOptions&) { std::filesystem::remove(site_ / "docs/d.htm"); }, {}},
      {"pages left out", [this](RunOptions&) { left_out_ = {"docs"}; }, {}},
      {"page added",
       [this](RunOptions&) { site_.Write("docs/e.htm", "<a href=\"../b.htm\">"); },
       {"docs/e.htm"}},
      {"log removed",
       [this](RunOptions&) {
         std::filesystem::remove(SiteLogFolder(logs_.path()) + "/b.htm.log.txt");
       },
       {"b.htm"}},
  };
  for (const Case& c : cases) {
    for (const OutputFormat format : kFormats) {
      const std::string what =
          std::string(c.change) + ", format " + std::to_string(static_cast<int>(format));
      std::filesystem::remove_all(site_.path());
      std::filesystem::remove_all(logs_.path());
      std::filesystem::create_directories(logs_.path());
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(state_ + suffix);
      WriteSite();
      excluded_.clear();
      left_out_.clear();
      RunOptions options = Options();
      std::vector<std::string> notes;
      const RunOutput first = RunKept(format, options, &notes);
      ASSERT_EQ(notes.size(), 1U) << what;
      EXPECT_NE(notes[0].find("every page is checked"), std::string::npos) << notes[0];

      c.apply(options);
      const std::map<std::string, ino_t> before = LogFiles();
      notes.clear();
      const RunOutput again = RunKept(format, options, &notes);
      EXPECT_EQ(Rewritten(before), c.checked_again) << what;
      EXPECT_TRUE(notes.empty()) << what << ": " << notes.front();
      const RunOutput full = Run(format, options, nullptr);
      ExpectSame(again, full, what);
      // What the re-run kept stands for the next one.
      ExpectSame(RunKept(format, options), full, what + ", once more");
    }
  }
}

// A log folder found unchanged is not listed again by the next run: what
// goes from it after that shows in its stamp.
TEST_F(KeptStateTest, ALogGoneFromAFolderFoundUnchangedIsWrittenAgain) {
  const RunOptions options = Options();
  RunKept(OutputFormat::kTable, options);
  RunKept(OutputFormat::kTable, options);
  const std::string logs = SiteLogFolder(logs_.path());
  for (const char* log : {"/b.htm.log.txt", "/docs/d.htm.log.txt"}) {
    std::filesystem::remove(logs + log);
  }
  const std::map<std::string, ino_t> before = LogFiles();
  const RunOutput again = RunKept(OutputFormat::kTable, options);
  EXPECT_EQ(Rewritten(before), (std::set<std::string>{"b.htm", "docs/d.htm"}));
  ExpectSame(again, Run(OutputFormat::kTable, options, nullptr), "logs removed");
}

TEST_F(KeptStateTest, AStateThatCannotBeTrustedGivesAFullRunAndSaysSo) {
  const auto overwrite = [](const std::string& path, std::size_t at, std::size_t size) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    file << std::string(size, '\xA5');
  };
  const auto sql = [](const std::string& path, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  struct Case {
    const char* damage;
    std::function<void(const std::string&)> apply;
    /// Words of the note; whether the file is left as it was.
    const char* note;
    bool left_alone;
  };
  const Case cases[] = {
      {"another program's file",
       [](const std::string& path) { std::ofstream(path) << "name,size\nx,1\n"; },
       "not a state file", true},
      {"another program's database",
       [&](const std::string& path) {
         std::filesystem::remove(path);
         sql(path, "CREATE TABLE notes (text)");
       },
       "not a state file", true},
      {"another version's state",
       [&](const std::string& path) { sql(path, "PRAGMA user_version = 99"); }, "another version",
       false},
      {"a record damaged",
       [&](const std::string& path) {
         sql(path,
             "UPDATE pages SET record = substr(record, 1, 40) || x'00' || "
             "substr(record, 42) WHERE path = CAST('" +
                 (site_ / "b.htm") + "' AS BLOB)");
       },
       "damaged", false},
      {"a page of the file overwritten",
       [&](const std::string& path) { overwrite(path, 16384, 16384); }, "damaged", false},
  };
  const RunOptions options = Options();
  const RunOutput full = Run(OutputFormat::kJson, options, nullptr);
  for (const Case& c : cases) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(state_ + suffix);
    RunKept(OutputFormat::kJson, options);
    c.apply(state_);
    const std::string damaged = work_.Read("site.state");

    std::vector<std::string> notes;
    ExpectSame(RunKept(OutputFormat::kJson, options, &notes), full, c.damage);
    ASSERT_FALSE(notes.empty()) << c.damage;
    EXPECT_NE(notes.front().find(c.note), std::string::npos) << c.damage << ": " << notes.front();
    if (c.left_alone) {
      EXPECT_EQ(work_.Read("site.state"), damaged) << c.damage;
      continue;
    }
    // Made anew: by this run, or by the next one when the damage showed
    // only as it read.
    notes.clear();
    RunKept(OutputFormat::kJson, options, &notes);
    const std::map<std::string, ino_t> before = LogFiles();
    notes.clear();
    ExpectSame(RunKept(OutputFormat::kJson, options, &notes), full, c.damage);
    EXPECT_TRUE(notes.empty()) << c.damage << ": " << notes.front();
    EXPECT_TRUE(Rewritten(before).empty()) << c.damage;
  }
}

TEST_F(KeptStateTest, AStoppedRunLeavesTheLastWholeState) {
  const RunOptions options = Options();
  RunKept(OutputFormat::kTable, options);
  site_.Write("c.txt", "c");
  {
    Cancellation cancel;
    cancel.Cancel();
    std::unique_ptr<KeptState> kept = KeptState::Open(state_, NowNs() + kHourNs);
    Run(OutputFormat::kTable, options, kept.get(), &cancel);
  }
  // Had the stopped run counted its pages as gone, every page would be
  // checked again now.
  const std::map<std::string, ino_t> before = LogFiles();
  RunKept(OutputFormat::kTable, options);
  EXPECT_EQ(Rewritten(before), std::set<std::string>{"a.htm"});
}

TEST_F(KeptStateTest, RunsSideBySideOnOneStateEachGiveAFullRun) {
  const RunOptions options = Options();
  const RunOutput full = Run(OutputFormat::kJson, options, nullptr);
  RunKept(OutputFormat::kJson, options);
  site_.Write("c.txt", "c");
  const RunOutput full_after = Run(OutputFormat::kJson, options, nullptr);
  for (int round = 0; round < 3; ++round) {
    std::vector<RunOutput> outputs(3);
    std::vector<std::thread> runs;
    for (RunOutput& output : outputs) {
      runs.emplace_back([&] { output = RunKept(OutputFormat::kJson, options); });
    }
    for (std::thread& run : runs) run.join();
    // Logs are written by all at once; the reports are what each run says.
    for (const RunOutput& output : outputs) EXPECT_EQ(output.out, full_after.out) << round;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(state_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
  ExpectSame(RunKept(OutputFormat::kJson, options), Run(OutputFormat::kJson, options, nullptr),
             "after the runs side by side");
  EXPECT_NE(full.out, full_after.out);
}

}  // namespace
}  // namespace quorvel::run
