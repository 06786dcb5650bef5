#include "run/kept_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/file_system.h"
#include "log/report.h"
#include "run/content_digest.h"
#include "run/kept_bytes.h"
#include "run/ordered_pool.h"

namespace quorvel::run {

namespace {

/// The options that shape a page's result and its log, with what else
/// does: the program's version and the report template the logs are made
/// from. The log's own path is compared page by page.
std::uint64_t OptionsDigest(const RunOptions& options, const RunServices& services,
                            bool web_asked) {
  ByteWriter out;
  out.Bytes(QUORVEL_VERSION);
  for (const bool flag : {options.every_link, options.layout, options.check_anchors,
                          options.strict_case, options.web_log, web_asked}) {
    out.Byte(flag ? 1 : 0);
  }
  out.Bytes(options.site_root);
  out.Bytes(options.default_viewer);
  out.Number(options.ext_max_sizes.size());
  for (const SizeLimit& limit : options.ext_max_sizes) {
    out.Bytes(limit.extension);
    out.Bytes(limit.max_size);
  }
  out.Bytes(services.data_folder);
  const std::string report_template = services.data_folder + std::string(kReportTemplateName);
  out.Byte(FileExists(report_template) ? 1 : 0);
  if (const std::optional<FileStamp> stamp = StampOf(report_template)) {
    out.Number(stamp->size);
    out.Signed(stamp->modified_ns);
    out.Signed(stamp->changed_ns);
  }
  return DigestOf(out.bytes(), 4);
}

std::string EncodeTarget(std::uint64_t id, const TargetAnswer& answer,
                         const std::optional<FileStamp>& stamp) {
  ByteWriter out;
  out.Fixed64(0);
  out.Byte(static_cast<std::uint8_t>(answer.kind));
  out.Bytes(answer.path);
  out.Bytes(answer.answer);
  out.Byte(stamp ? 1 : 0);
  if (stamp) {
    out.Number(stamp->size);
    out.Signed(stamp->modified_ns);
    out.Signed(stamp->changed_ns);
  }
  std::string& bytes = out.bytes();
  const std::uint64_t digest = DigestOf(std::string_view(bytes).substr(8), id);
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>(digest >> (8 * i));
  return std::move(bytes);
}

bool DecodeTarget(std::uint64_t id, std::string_view bytes, TargetAnswer& answer,
                  std::optional<FileStamp>& stamp) {
  ByteReader in(bytes);
  const std::uint64_t digest = in.Fixed64();
  if (!in.ok() || digest != DigestOf(bytes.substr(8), id)) return false;
  const std::uint8_t kind = in.Byte();
  if (kind < 1 || kind > 4) return false;
  answer.kind = static_cast<TargetAnswer::Kind>(kind);
  answer.path = in.Bytes();
  answer.answer = in.Bytes();
  if (in.Byte() != 0) {
    FileStamp read;
    read.size = in.Number();
    read.modified_ns = in.Signed();
    read.changed_ns = in.Signed();
    stamp = read;
  }
  return in.ok() && in.at_end();
}

std::uint64_t AnswerDigest(const TargetAnswer& answer) {
  return static_cast<std::uint64_t>(TargetAnswerHash{}(answer));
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
  return std::exchange(notes_, {});
}

void KeptState::Note(std::string note) {
  const std::lock_guard lock(notes_mutex_);
  notes_.push_back(std::move(note));
}

void KeptState::Fail(const Error& error) {
  if (!writing_) return;
  Note(error.Message() + ": this run is not kept");
  writing_ = false;
}

void KeptState::Damaged(const Error& error) {
  if (damaged_.exchange(true)) return;
  Note(error.Message() +
       ": the state is damaged; the pages from here on are checked, and the "
       "next run makes it anew");
  reading_ = false;
  next_page_.reset();
}

void KeptState::Begin(const RunOptions& options, const RunServices& services, int jobs,
                      const std::vector<SitePage>& pages) {
  if (!file_) return;
  site_root_ = options.site_root;
  web_asked_ = options.check_web && services.web_links != nullptr;
  options_ = OptionsDigest(options, services, web_asked_);
  const Result<bool> began = file_->BeginWriting();
  if (!began) {
    Note(began.error().Message() + ": this run is not kept");
  } else if (!*began) {
    Note("the state " + file_->path() + " is in use by another run: this run is not kept");
  }
  writing_ = began && *began;

  if (const Status reading = file_->BeginReading(); !reading) {
    Damaged(reading.error());
    return;
  }
  reading_ = true;
  const Result<std::optional<std::int64_t>> read_from = file_->ReadFrom();
  if (!read_from) {
    Damaged(read_from.error());
    return;
  }
  // A state no run finished holds no records to trust.
  read_from_ns_ = read_from->value_or(0);
  if (const Status loaded = LoadTargets(jobs, pages); !loaded) {
    Damaged(loaded.error());
    return;
  }
  NextRecord();
}

Status KeptState::LoadTargets(int jobs, const std::vector<SitePage>& pages) {
  const Status read = file_->ForEachTarget([&](std::uint64_t id, std::string_view entry) {
    next_id_ = std::max(next_id_, id + 1);
    Target target;
    target.id = id;
    // A damaged target is as good as missing: the pages naming it are
    // checked again.
    if (!DecodeTarget(id, entry, target.answer, target.stamp)) {
      damaged_targets_.push_back(id);
      return;
    }
    targets_.push_back(std::move(target));
  });
  if (!read) return read;
  // Ids are never given again, so they outgrow the targets run after run:
  // far enough apart, the state is made anew rather than indexed.
  if (next_id_ > 8 * targets_.size() + (std::uint64_t{1} << 22)) {
    return Error{"the state " + file_->path() + " has used up its target numbers", ""};
  }
  index_of_id_.assign(next_id_, 0);
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    index_of_id_[targets_[i].id] = static_cast<std::uint32_t>(i + 1);
  }
  damaged_records_ += static_cast<std::int64_t>(damaged_targets_.size());
  stands_.assign(targets_.size(), 0);
  named_.assign(targets_.size(), 0);
  restamp_.assign(targets_.size(), 0);

  // The pages were stamped as they were listed, a moment ago.
  std::unordered_map<std::string_view, const FileStamp*> page_stamps;
  page_stamps.reserve(pages.size());
  for (const SitePage& page : pages) {
    if (page.stamp) page_stamps.emplace(page.path, &*page.stamp);
  }
  // Asked again side by side, a slice at a time, each slice with its own
  // lookup as a run's thread has. Side by side, the questions about one
  // path share one look at it.
  std::vector<std::pair<std::uint64_t, std::size_t>> by_path(targets_.size());
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    by_path[i] = {DigestOf(targets_[i].answer.path), i};
  }
  std::sort(by_path.begin(), by_path.end());
  constexpr std::size_t kSlice = 512;
  std::size_t next_slice = 0;
  RunInOrder<int>(
      [&]() -> std::optional<std::size_t> {
        if (next_slice >= by_path.size()) return std::nullopt;
        const std::size_t first = next_slice;
        next_slice += kSlice;
        return first;
      },
      std::max(jobs, 1),
      [&](std::size_t first) {
        FileLookup lookup;
        const std::string* looked_at = nullptr;
        std::optional<FileStamp> exact_stamp;
        std::optional<ExactPath> exact;
        for (std::size_t at = first; at < std::min(first + kSlice, by_path.size()); ++at) {
          const std::size_t i = by_path[at].second;
          Target& target = targets_[i];
          const std::string& path = target.answer.path;
          if (looked_at == nullptr || *looked_at != path) {
            looked_at = &path;
            exact_stamp.reset();
            exact.reset();
            if (const auto page = page_stamps.find(path); page != page_stamps.end()) {
              exact_stamp = *page->second;
              exact = ExactPath{false, exact_stamp->size};
            } else if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
              if (S_ISREG(info.st_mode)) exact_stamp = StampOf(info);
              exact = ExactPath{S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
            }
          }
          if (target.answer.kind == TargetAnswer::Kind::kAnchors) {
            // Stamped before it is read, if it is read.
            if (exact_stamp && target.stamp == exact_stamp &&
                Trusted(*exact_stamp, read_from_ns_)) {
              stands_[i] = 1;
              continue;
            }
          }
          stands_[i] = AnswerNow(target.answer, lookup, exact) == target.answer.answer;
          if (stands_[i] != 0 && target.answer.kind == TargetAnswer::Kind::kAnchors &&
              exact_stamp != target.stamp) {
            target.stamp = exact_stamp;
            restamp_[i] = 1;
          }
        }
        return 0;
      },
      [](int) {});

  return {};
}

void KeptState::NextRecord() {
  Result<std::optional<std::pair<std::string, std::string>>> next = file_->NextPage();
  if (!next) {
    Damaged(next.error());
    return;
  }
  next_page_ = std::move(*next);
}

std::optional<std::string> KeptState::Find(const std::string& path) {
  if (!reading_) return std::nullopt;
  // Pages come in order of their paths, as the records do; one that does
  // not is looked up on its own.
  if (!last_path_.empty() && path <= last_path_) {
    Result<std::optional<std::string>> found = file_->FindPage(path);
    if (!found) {
      Damaged(found.error());
      return std::nullopt;
    }
    if (*found) passed_over_.erase(path);
    return std::move(*found);
  }
  last_path_ = path;
  while (next_page_ && next_page_->first < path) {
    passed_over_.insert(std::move(next_page_->first));
    NextRecord();
  }
  if (!next_page_ || next_page_->first != path) return std::nullopt;
  std::string record = std::move(next_page_->second);
  NextRecord();
  return record;
}

std::optional<std::size_t> KeptState::IndexOf(std::uint64_t id) const {
  if (id >= index_of_id_.size() || index_of_id_[id] == 0) return std::nullopt;
  return index_of_id_[id] - 1;
}

bool KeptState::TargetStands(std::uint64_t id) const {
  const std::optional<std::size_t> i = IndexOf(id);
  return i && stands_[*i] != 0;
}

bool KeptState::Replay(const SitePage& page, const std::optional<std::string>& record,
                       const std::string& log_file, PageEvents& view, RunOutcome& outcome,
                       PageKeeping& keeping) {
  keeping.had_record = record.has_value();
  if (!record) return false;
  const LinkBase base{page.path, site_root_};
  std::string_view body;
  std::optional<KeptPage> kept = DecodeKeptPage(*record, base, KeptParts::kHead, &body);
  if (!kept) {
    ++damaged_records_;
    return false;
  }
  const KeptHead& head = kept->head;
  if (head.options != options_ || head.log_file != log_file) return false;
  for (const std::uint64_t id : head.targets) {
    if (!TargetStands(id)) return false;
  }
  const std::optional<FileStamp> stamp = page.stamp ? page.stamp : StampOf(page.path);
  if (!stamp || stamp->size != head.stamp.size || !logs_.Contains(log_file)) return false;
  const bool same_stamp = *stamp == head.stamp;
  if (!same_stamp || !Trusted(*stamp, read_from_ns_)) {
    const Result<std::string> text = ReadFile(page.path);
    if (!text || DigestOf(*text) != head.content) return false;
  }
  if (!DecodeKeptBody(body, base, view.WantsRows() ? KeptParts::kWhole : KeptParts::kFindings,
                      *kept)) {
    ++damaged_records_;
    return false;
  }
  if (!same_stamp) {
    KeptHead restamped = head;
    restamped.stamp = *stamp;
    keeping.restamped = SealKeptPage(restamped, body, base);
  }
  ShowKeptPage(*kept, view);
  outcome = std::move(kept->outcome);
  keeping.replayed = true;
  keeping.targets = std::move(kept->head.targets);
  ++pages_replayed_;
  return true;
}

void KeptState::Checked(PageRecorder& recorder, const RunOutcome& outcome,
                        const std::optional<FileStamp>& stamp, PageKeeping& keeping) const {
  if (stamp) keeping.checked = recorder.Finish(outcome, *stamp, options_);
}

std::uint64_t KeptState::TargetId(TargetAnswer answer) {
  if (!by_answer_made_) {
    by_answer_made_ = true;
    by_answer_.reserve(2 * targets_.size() + 1024);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      by_answer_.emplace(AnswerDigest(targets_[i].answer), i);
    }
  }
  const std::uint64_t digest = AnswerDigest(answer);
  const auto [first, last] = by_answer_.equal_range(digest);
  for (auto it = first; it != last; ++it) {
    const std::size_t i = it->second;
    if (i < targets_.size()) {
      if (targets_[i].answer == answer) {
        named_[i] = 1;
        return targets_[i].id;
      }
    } else if (added_[i - targets_.size()].answer == answer) {
      return added_[i - targets_.size()].id;
    }
  }
  Target target;
  target.id = next_id_++;
  // Stamped after the check read it: a change in between leaves a stamp
  // too new to trust, so the next run reads the page again.
  if (answer.kind == TargetAnswer::Kind::kAnchors) target.stamp = StampOf(answer.path);
  target.answer = std::move(answer);
  if (const Status put =
          file_->PutTarget(target.id, EncodeTarget(target.id, target.answer, target.stamp));
      !put) {
    Fail(put.error());
  }
  by_answer_.emplace(digest, targets_.size() + added_.size());
  added_.push_back(std::move(target));
  return added_.back().id;
}

void KeptState::Settle(const SitePage& page, PageKeeping keeping) {
  if (!file_) return;
  if (keeping.replayed) {
    for (const std::uint64_t id : keeping.targets) {
      if (const std::optional<std::size_t> i = IndexOf(id)) named_[*i] = 1;
    }
    if (keeping.restamped && writing_) {
      changed_ = true;
      if (const Status put = file_->PutPage(page.path, *keeping.restamped); !put) {
        Fail(put.error());
      }
    }
    return;
  }
  ++pages_checked_;
  if (!writing_) return;
  changed_ = true;
  if (!keeping.checked) {
    if (keeping.had_record) {
      if (const Status removed = file_->DeletePage(page.path); !removed) Fail(removed.error());
    }
    return;
  }
  RecordedPage& kept = *keeping.checked;
  std::vector<std::uint64_t>& targets = kept.head.targets;
  targets.reserve(kept.answers.size());
  for (TargetAnswer& answer : kept.answers) targets.push_back(TargetId(std::move(answer)));
  // A target linked many times was asked as many times.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  if (!writing_) return;
  const Status put =
      file_->PutPage(page.path, SealKeptPage(kept.head, kept.body, {page.path, site_root_}));
  if (!put) Fail(put.error());
}

void KeptState::End(bool complete) {
  if (!file_) return;
  // The records after the last page are of pages no longer in the site.
  while (complete && reading_ && next_page_) {
    passed_over_.insert(std::move(next_page_->first));
    NextRecord();
  }
  file_->EndReading();
  if (damaged_) {
    file_->Remove();
    return;
  }
  if (damaged_records_ > 0) {
    const std::int64_t damaged = damaged_records_.load();
    Note("the state " + file_->path() + " had " + std::to_string(damaged) +
         (damaged == 1 ? " damaged record" : " damaged records") +
         "; the pages they were of were checked again");
  }
  if (!complete || !writing_) {
    file_->Rollback();
    return;
  }
  for (const std::string& path : passed_over_) {
    changed_ = true;
    if (const Status removed = file_->DeletePage(path); !removed) Fail(removed.error());
  }
  for (std::size_t i = 0; i < targets_.size() && writing_; ++i) {
    if (named_[i] == 0) {
      changed_ = true;
      if (const Status removed = file_->DeleteTarget(targets_[i].id); !removed) {
        Fail(removed.error());
      }
    } else if (restamp_[i] != 0) {
      changed_ = true;
      const Target& target = targets_[i];
      if (const Status put =
              file_->PutTarget(target.id, EncodeTarget(target.id, target.answer, target.stamp));
          !put) {
        Fail(put.error());
      }
    }
  }
  for (const std::uint64_t id : damaged_targets_) {
    changed_ = true;
    if (const Status removed = file_->DeleteTarget(id); !removed) Fail(removed.error());
  }
  if (!writing_ || !changed_) {
    file_->Rollback();
    return;
  }
  if (const Status set = file_->SetReadFrom(started_ns_); !set) {
    Fail(set.error());
    file_->Rollback();
    return;
  }
  if (const Status committed = file_->Commit(); !committed) {
    Note(committed.error().Message() + ": this run is not kept");
  }
}

}  // namespace quorvel::run
