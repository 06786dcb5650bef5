#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "checker/run_options.h"
#include "run/file_stamp.h"
#include "run/kept_logs.h"
#include "run/kept_page.h"
#include "run/kept_state_file.h"
#include "run/kept_target_table.h"
#include "run/kept_targets.h"
#include "run/page_discovery.h"
#include "run/page_recorder.h"
#include "run/run_events.h"

namespace quorvel::run {

/// Why a run with `options` cannot use a kept state, or nullopt when it
/// can: runs that change files (rewrites, AutoRepair) and one-page runs
/// check every page.
std::optional<std::string> WhyNotKept(const RunOptions& options, bool single_page);

/// What one page brings to the state: made on the thread that checks the
/// page or shows it again, and settled in page order.
struct PageKeeping {
  /// The state held a record of the page.
  bool had_record = false;
  /// Shown again from its record, which names `targets`; `restamped` is the
  /// record anew when the page's stamp changed but not its text.
  bool replayed = false;
  std::vector<std::uint64_t> targets;
  std::optional<std::string> restamped;
  /// Checked: what to keep, none when the result cannot be kept.
  std::optional<RecordedPage> checked;
};

/// A site run's pages and the targets they looked up, kept from one run to
/// the next (`--state FILE`). A re-run checks only the pages that changed,
/// whose options changed or whose targets appeared, went, changed size,
/// letter case or anchors, and shows every other page as it was checked:
/// the output is the one a full run gives. Whatever goes wrong with the
/// state (missing, damaged, made by another version, in use) means more
/// pages are checked, never a different result.
///
/// A run uses it in this order: Begin; for each page in order of the
/// paths Find, then Replay or a check through a PageRecorder and Checked,
/// then Settle in page order; End. Replay and Checked may run on several
/// threads at once; the others are called by one thread at a time.
///
/// A program gives it to RunPages as RunShape::kept and tells the user its
/// notes; the desktop program keeps one beside each site log folder's logs.
class KeptState final {
 public:
  /// Opens or makes the state at `path` for a run starting at `now_ns`; a
  /// state that cannot be used gives a full run, and TakeNotes says why.
  static std::unique_ptr<KeptState> Open(const std::string& path, std::int64_t now_ns = NowNs());
  ~KeptState();
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

  /// What the user should be told since the last call, one line each.
  std::vector<std::string> TakeNotes();

  /// Before the first page: what every page is checked with, and `jobs`
  /// threads to ask the kept targets' questions again. `rows`: some page's
  /// view shows rows (PageEvents::WantsRows), so they are read.
  void Begin(const RunOptions& options, const RunServices& services, int jobs, bool rows);
  /// The kept record of the page at `path`.
  std::optional<StoredPage> Find(const std::string& path);
  /// Shows `page` again from `record` when its kept result still stands:
  /// its rows and findings go to `view` and its outcome to `outcome`, and
  /// `keeping` notes it. False when the page must be checked, with nothing
  /// shown; `log_file` is the page's log, which must still be there.
  bool Replay(const SitePage& page, const std::optional<StoredPage>& record,
              const std::string& log_file, PageEvents& view, RunOutcome& outcome,
              PageKeeping& keeping);
  /// A check of a page through `recorder`, the page stamped `stamp` before
  /// it (none when it could not be stamped), ended with `outcome`.
  void Checked(PageRecorder& recorder, const RunOutcome& outcome,
               const std::optional<FileStamp>& stamp, PageKeeping& keeping) const;
  /// Whether pages are checked through a recorder at all.
  bool keeping() const { return file_ != nullptr; }
  /// The run asks web links, whose answers are not kept.
  bool web_asked() const { return web_asked_; }
  void Settle(const SitePage& page, PageKeeping keeping);
  /// After the last page. `complete` is false for a run that stopped early:
  /// the state then stays as the last whole run left it.
  void End(bool complete);

  /// How many pages the run showed from the state, and checked.
  std::int64_t pages_replayed() const { return pages_replayed_; }
  std::int64_t pages_checked() const { return pages_checked_; }

 private:
  KeptState(std::unique_ptr<KeptStateFile> file, std::int64_t now_ns)
      : file_(std::move(file)), started_ns_(now_ns) {}
  void NextRecord();
  void Note(std::string note);
  void Write(const Status& written);
  /// Stops using the file after `error`: the pages from here on are
  /// checked, and nothing is kept of this run.
  void Fail(const Error& error);
  /// The file is damaged: it is removed, and the next run makes it anew.
  void Damaged(const Error& error);

  std::unique_ptr<KeptStateFile> file_;
  std::mutex notes_mutex_;
  std::vector<std::string> notes_;
  /// When this run started: it may have read files from then on.
  std::int64_t started_ns_;
  /// When the last run started, or earlier (see Trusted).
  std::int64_t read_from_ns_ = 0;
  std::uint64_t options_ = 0;
  /// The viewer a page's outcome names, by whether its log fell back to
  /// plain text: it shapes no result, so it is not kept.
  std::array<std::string, 2> viewers_;
  std::string site_root_;
  bool web_asked_ = false;
  /// The pages' rows are read with their records.
  bool rows_ = false;
  /// Records are read, and this run's changes will be kept.
  bool reading_ = false;
  bool writing_ = false;
  /// Something was written: the end commits.
  bool changed_ = false;
  /// The file was found damaged: it goes at the end.
  std::atomic<bool> damaged_{false};

  /// Read side by side by Replay, changed only by Settle and End.
  KeptTargetTable targets_;

  /// The records in order of their paths, one ahead, and the paths passed
  /// over: pages no longer in the site.
  std::optional<std::pair<std::string, StoredPage>> next_page_;
  std::string last_path_;
  std::set<std::string> passed_over_;
  /// The logs that are there: a page whose log went is checked again.
  std::optional<KeptLogs> logs_;

  std::atomic<std::int64_t> damaged_records_{0};
  std::atomic<std::int64_t> pages_replayed_{0};
  std::int64_t pages_checked_ = 0;
};

}  // namespace quorvel::run
