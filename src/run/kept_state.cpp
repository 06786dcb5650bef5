/*
 * Decides page by page whether a result kept from an earlier run can be shown again, and keeps
 * this run's results for the next. Begin opens a read snapshot and a write transaction, loads the
 * targets and log folder stamps, and primes a cursor one record ahead. Find walks that cursor in
 * path order; Replay tests a record against the options digest, targets, stamp, content and log;
 * Settle writes what each page left in PageKeeping. End drops records of pages and targets no
 * longer seen, and commits only a complete run that changed something.
 */
#include "run/kept_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/file_system.h"
#include "log/report.h"
#include "run/content_digest.h"
#include "run/kept_bytes.h"

namespace quorvel::run {

namespace {

/// The options that shape a page's result and its log, with what else
/// does: the program's version and the report template the logs are made
/// from. The log's own path is compared page by page; the viewer is taken
/// from the options when a page is shown again.
std::uint64_t OptionsDigest(const RunOptions& options, const RunServices& services,
                            bool web_asked) {
  // The version comes first, then the flags in a fixed order. The order of the writes is part of
  // the digest, so reordering them makes every kept page be checked again once.
  ByteWriter out;
  out.Bytes(QUORVEL_VERSION);
  // web_asked joins the flags, since a run that asks web links and one that does not give
  // different results under the same options.
  for (const bool flag : {options.every_link, options.layout, options.check_anchors,
                          options.strict_case, options.web_log, options.write_log, web_asked}) {
    out.Byte(flag ? 1 : 0);
  }
  out.Bytes(options.site_root);
  out.Bytes(options.site_url);
  out.Number(options.max_page_bytes);
  const std::vector<std::string> none;
  const std::vector<std::string>& excluded =
      services.exclusions != nullptr ? services.exclusions->sources() : none;
  // Each list is written after its count, so the digested bytes show where one list ends and the
  // next begins.
  out.Number(excluded.size());
  for (const std::string& pattern : excluded) out.Bytes(pattern);
  out.Number(options.ext_max_sizes.size());
  for (const SizeLimit& limit : options.ext_max_sizes) {
    out.Bytes(limit.extension);
    out.Bytes(limit.max_size);
  }
  out.Bytes(services.data_folder);
  // The report template's presence and stamp join the digest: editing, adding or removing the
  // template makes every kept page be checked again.
  const std::string report_template = services.data_folder + std::string(kReportTemplateName);
  out.Byte(FileExists(report_template) ? 1 : 0);
  if (const std::optional<FileStamp> stamp = StampOf(report_template)) {
    out.Number(stamp->size);
    out.Signed(stamp->modified_ns);
    out.Signed(stamp->changed_ns);
  }
  return DigestOf(out.bytes(), 4);
}

// Four numbers in a fixed order; DecodeFolderStamp reads them back in the same order.
std::string EncodeFolderStamp(const FolderStamp& stamp) {
  ByteWriter out;
  out.Number(stamp.device);
  out.Number(stamp.inode);
  out.Signed(stamp.modified_ns);
  out.Signed(stamp.changed_ns);
  return std::move(out.bytes());
}

std::optional<FolderStamp> DecodeFolderStamp(std::string_view bytes) {
  ByteReader in(bytes);
  FolderStamp stamp;
  stamp.device = in.Number();
  stamp.inode = in.Number();
  stamp.modified_ns = in.Signed();
  stamp.changed_ns = in.Signed();
  // Input that is too short and input with trailing bytes are both rejected, so any change in
  // length is caught.
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return stamp;
}

}  // namespace

std::optional<std::string> WhyNotKept(const RunOptions& options, bool single_page) {
  if (single_page) return "a state is kept for sites, not for one page";
  if (options.opt_for_local || options.erase_empty_lines ||
      options.action_bl == BrokenLinkAction::kAutoRepair) {
    return "runs that change files (--local, --erase-empty-lines, --autorepair) keep no state";
  }
  return std::nullopt;
}

// A state is returned even when the file could not be opened. file_ is then null, every method
// returns early, the run checks every page, and the notes say why.
std::unique_ptr<KeptState> KeptState::Open(const std::string& path, std::int64_t now_ns) {
  std::vector<std::string> notes;
  std::unique_ptr<KeptStateFile> file = KeptStateFile::Open(path, notes);
  std::unique_ptr<KeptState> state(new KeptState(std::move(file), now_ns));
  state->notes_ = std::move(notes);
  return state;
}

KeptState::~KeptState() = default;

std::vector<std::string> KeptState::TakeNotes() {
  const std::lock_guard lock(notes_mutex_);
  // Hands over the notes and leaves an empty list, so each note is told once.
  return std::exchange(notes_, {});
}

void KeptState::Note(std::string note) {
  const std::lock_guard lock(notes_mutex_);
  notes_.push_back(std::move(note));
}

void KeptState::Fail(const Error& error) {
  // Only the first failure is noted, since writing_ then stays false for the rest of the run.
  if (!writing_) return;
  Note(error.Message() + ": this run is not kept");
  writing_ = false;
}

void KeptState::Write(const Status& written) {
  // Set even when the write failed; End rolls back in any case once writing_ is false.
  changed_ = true;
  if (!written) Fail(written.error());
}

void KeptState::Damaged(const Error& error) {
  // The atomic exchange lets only the first of several threads note the damage.
  if (damaged_.exchange(true)) return;
  Note(error.Message() +
       ": the state is damaged; the pages from here on are checked, and the "
       "next run makes it anew");
  // Reading stops and the cursor is dropped, so Find returns nothing and every later page is
  // checked; End then removes the file.
  reading_ = false;
  next_page_.reset();
}

void KeptState::Begin(const RunOptions& options, const RunServices& services, int jobs, bool rows) {
  if (!file_) return;
  rows_ = rows;
  // An empty KeptLogs first, so logs_ holds a value even when reading fails below.
  logs_.emplace();
  site_root_ = options.site_root;
  viewers_ = {ViewerOf(options, false), ViewerOf(options, true)};
  web_asked_ = options.check_web && services.web_links != nullptr;
  options_ = OptionsDigest(options, services, web_asked_);
  // Writing and reading begin apart: another run holding the write lock stops only the keeping,
  // and this run can still replay from the records.
  const Result<bool> began = file_->BeginWriting();
  if (!began) {
    Note(began.error().Message() + ": this run is not kept");
  } else if (!*began) {
    Note("the state " + file_->path() + " is in use by another run: this run is not kept");
  }
  writing_ = began && *began;

  // rows decides whether page records are read together with their rows.
  if (const Status reading = file_->BeginReading(rows); !reading) {
    Damaged(reading.error());
    return;
  }
  const Result<std::optional<std::int64_t>> read_from = file_->ReadFrom();
  if (!read_from) {
    Damaged(read_from.error());
    return;
  }
  // A state no run finished holds no records to trust.
  read_from_ns_ = read_from->value_or(0);
  const Result<std::vector<std::pair<std::string, std::string>>> log_folders =
      file_->ReadLogFolders();
  if (!log_folders) {
    Damaged(log_folders.error());
    return;
  }
  std::map<std::string, FolderStamp> unchanged_logs;
  for (const auto& [folder, bytes] : *log_folders) {
    // A damaged stamp is as good as none: the folder is listed.
    if (const std::optional<FolderStamp> stamp = DecodeFolderStamp(bytes)) {
      unchanged_logs.emplace(folder, *stamp);
    }
  }
  logs_.emplace(std::move(unchanged_logs));
  // LoadAndCheck is fed one kept target at a time from the file; jobs is the number of threads
  // that ask the targets' questions again.
  const Status checked =
      targets_.LoadAndCheck([this] { return file_->NextTarget(); }, jobs, read_from_ns_);
  // A damaged target is as good as missing: the pages naming it are
  // checked again.
  damaged_records_ += static_cast<std::int64_t>(targets_.damaged());
  if (!checked) {
    Damaged(checked.error());
    return;
  }
  // Reading turns on only after the targets are loaded; NextRecord then reads the first page
  // record ahead of any Find.
  reading_ = true;
  NextRecord();
}

void KeptState::NextRecord() {
  Result<std::optional<std::pair<std::string, StoredPage>>> next = file_->NextPage();
  if (!next) {
    Damaged(next.error());
    return;
  }
  // next_page_ becomes the next record, or empty once the scan is done.
  next_page_ = std::move(*next);
}

std::optional<StoredPage> KeptState::Find(const std::string& path) {
  if (!reading_) return std::nullopt;
  // Pages come in order of their paths, as the records do; one that does
  // not is looked up on its own.
  if (!last_path_.empty() && path <= last_path_) {
    // With records a, b and c, Find(c) passes over a and b. A later Find(a) looks a up on its own
    // and takes it off passed_over_, so End keeps its record.
    Result<std::optional<StoredPage>> found = file_->FindPage(path);
    if (!found) {
      Damaged(found.error());
      return std::nullopt;
    }
    if (*found) passed_over_.erase(path);
    return std::move(*found);
  }
  // last_path_ moves only forward; a path equal to the last one also takes the lookup on its own.
  last_path_ = path;
  // Records with smaller paths belong to pages not asked for so far. End deletes them unless a
  // later out-of-order Find takes them back.
  while (next_page_ && next_page_->first < path) {
    passed_over_.insert(std::move(next_page_->first));
    NextRecord();
  }
  if (!next_page_ || next_page_->first != path) return std::nullopt;
  StoredPage record = std::move(next_page_->second);
  // Steps past the used record so the cursor stays one ahead.
  NextRecord();
  return record;
}

bool KeptState::Replay(const SitePage& page, const std::optional<StoredPage>& record,
                       const std::string& log_file, PageEvents& view, RunOutcome& outcome,
                       PageKeeping& keeping) {
  // had_record lets Settle delete an old record when the page is checked and its result cannot be
  // kept.
  keeping.had_record = record.has_value();
  if (!record) return false;
  const LinkBase base{page.path, site_root_};
  std::string_view body;
  // Only the head is decoded first; body stays a view into the record for the full decode and a
  // restamp later.
  std::optional<KeptPage> kept = DecodeKeptPage(record->record, base, KeptParts::kHead, &body);
  if (!kept) {
    // A head that does not decode counts as a damaged record; a head that fails the tests below
    // does not.
    ++damaged_records_;
    return false;
  }
  const KeptHead& head = kept->head;
  // The cheapest tests come first: the options digest and log path, then each named target, then
  // the page's stamp, all before any file is read.
  if (head.options != options_ || head.log_file != log_file) return false;
  for (const std::uint64_t id : head.targets) {
    if (!targets_.Stands(id)) return false;
  }
  // Most pages are targets of others, looked at a moment ago.
  std::optional<FileStamp> stamp = targets_.LookedAt(page.path);
  if (!stamp) stamp = StampOf(page.path);
  // A different size means different text, so the file is not read.
  if (!stamp || stamp->size != head.stamp.size) return false;
  if (!log_file.empty() && !logs_->Holds(log_file)) return false;
  const bool same_stamp = *stamp == head.stamp;
  // When the stamp is the same and is trusted since read_from_ns_, the text is taken as unchanged;
  // otherwise the file is read and its digest compared with the kept one.
  if (!same_stamp || !Trusted(*stamp, read_from_ns_)) {
    const Result<std::string> text = ReadFile(page.path);
    if (!text || DigestOf(*text) != head.content) return false;
  }
  // Rows not read cannot be shown.
  if (view.WantsRows() && !rows_) return false;
  // Rows are decoded only for a view that wants them; otherwise only the findings and outcome, and
  // row_count tells the view how many rows it skipped.
  if (!DecodeKeptBody(body, record->rows, base,
                      view.WantsRows() ? KeptParts::kWhole : KeptParts::kFindings, *kept)) {
    ++damaged_records_;
    return false;
  }
  // The text matched under a new stamp; the restamped record lets the next run skip reading the
  // file.
  if (!same_stamp) {
    KeptHead restamped = head;
    restamped.stamp = *stamp;
    keeping.restamped = SealKeptPage(restamped, body, base);
  }
  ShowKeptPage(*kept, view);
  if (kept->rows.size() != kept->row_count) view.RowsPassedOver(kept->row_count);
  outcome = std::move(kept->outcome);
  // The viewer is not kept; it is chosen from this run's options by whether the log fell back to
  // plain text.
  outcome.viewer = viewers_[outcome.fell_back_to_plain_text ? 1 : 0];
  keeping.replayed = true;
  // The targets go to Settle, which marks them named so End does not delete them.
  keeping.targets = std::move(kept->head.targets);
  ++pages_replayed_;
  return true;
}

void KeptState::Checked(PageRecorder& recorder, const RunOutcome& outcome,
                        const std::optional<FileStamp>& stamp, PageKeeping& keeping) const {
  // With no stamp, keeping.checked stays empty, and Settle deletes any old record of the page.
  if (stamp) keeping.checked = recorder.Finish(outcome, *stamp, options_);
}

void KeptState::Settle(const SitePage& page, PageKeeping keeping) {
  if (!file_) return;
  if (keeping.replayed) {
    targets_.Named(keeping.targets);
    if (keeping.restamped && writing_) Write(file_->PutPage(page.path, *keeping.restamped));
    return;
  }
  // Counted whether or not anything is written.
  ++pages_checked_;
  if (!writing_) return;
  if (!keeping.checked) {
    if (keeping.had_record) Write(file_->DeletePage(page.path));
    return;
  }
  RecordedPage& kept = *keeping.checked;
  std::vector<std::pair<std::uint64_t, std::string>> written;
  // IdsOf gives the ids of the answers this check used and fills written with entries new to the
  // table. These are written before the page that names them.
  kept.head.targets = targets_.IdsOf(std::move(kept.answers), written);
  for (const auto& [id, entry] : written) {
    // Each write is gated on writing_ because a failed write turns it off.
    if (writing_) Write(file_->PutTarget(id, entry));
  }
  if (writing_) {
    Write(file_->PutPage(page.path, SealKeptPage(kept.head, kept.body, {page.path, site_root_})));
  }
  // Rows go to their own table, which is read only when a view wants rows.
  if (writing_) Write(file_->PutRows(page.path, kept.rows));
}

void KeptState::End(bool complete) {
  if (!file_) return;
  // The records after the last page are of pages no longer in the site.
  while (complete && reading_ && next_page_) {
    passed_over_.insert(std::move(next_page_->first));
    NextRecord();
  }
  // The read transaction ends whatever follows.
  file_->EndReading();
  if (damaged_) {
    // A damaged file is rolled back and removed, and the next run makes it anew.
    file_->Remove();
    return;
  }
  if (damaged_records_ > 0) {
    const std::int64_t damaged = damaged_records_.load();
    Note("the state " + file_->path() + " had " + std::to_string(damaged) +
         (damaged == 1 ? " damaged record" : " damaged records") +
         "; the pages they were of were checked again");
  }
  // An incomplete run, or one that could not write, leaves the state as the last whole run left
  // it.
  if (!complete || !writing_) {
    file_->Rollback();
    return;
  }
  // Deleting a passed-over page also deletes its rows.
  for (const std::string& path : passed_over_) Write(file_->DeletePage(path));
  // The target table and the log folder stamps were loaded only when reading began.
  if (reading_) {
    // Targets that no page named in this run are deleted; targets whose stamp changed are written
    // anew.
    for (const std::uint64_t id : targets_.Unnamed()) Write(file_->DeleteTarget(id));
    for (const auto& [id, entry] : targets_.Restamped()) Write(file_->PutTarget(id, entry));
    // The log folder table is replaced only when the set of unchanged folders differs from the one
    // read.
    if (std::map<std::string, FolderStamp> unchanged = logs_->Unchanged(started_ns_);
        unchanged != logs_->kept()) {
      std::vector<std::pair<std::string, std::string>> entries;
      for (const auto& [folder, stamp] : unchanged) {
        entries.emplace_back(folder, EncodeFolderStamp(stamp));
      }
      Write(file_->ReplaceLogFolders(entries));
    }
  }
  // With nothing written there is nothing to commit, and read_from is left as it was.
  if (!writing_ || !changed_) {
    file_->Rollback();
    return;
  }
  // The next run's read_from_ns_ becomes this run's start.
  if (const Status set = file_->SetReadFrom(started_ns_); !set) {
    Fail(set.error());
    file_->Rollback();
    return;
  }
  // A failed commit is rolled back, so the file keeps the state it had before.
  if (const Status committed = file_->Commit(); !committed) {
    Note(committed.error().Message() + ": this run is not kept");
  }
}

}  // namespace quorvel::run
