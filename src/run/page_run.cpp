#include "run/page_run.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"
#include "log/report.h"
#include "run/kept_for_reuse.h"
#include "run/kept_state.h"
#include "run/ordered_pool.h"
#include "run/ordered_repairs.h"
#include "run/site_rewrites.h"

namespace quorvel::run {

namespace {

/// A page as the checks get it: with its rewrites' outcome when the run
/// made them beforehand.
struct QueuedPage {
  SitePage page;
  const Result<PageRewrites>* rewritten = nullptr;
  /// What the kept state holds of the page.
  std::optional<StoredPage> record;
};

/// A page's check, and how it stood with the repairs when it ran.
struct CheckedPage {
  QueuedPage queued;
  PageResult result;
  std::unique_ptr<PageEvents> events;
  /// Only for a check made ahead of its turn (see OrderedRepairs).
  std::optional<std::uint64_t> mark;
  bool wanted_repair = false;
  PageKeeping keeping;
};

/// What the run keeps of each page's end as the pages come in order.
class PageEnds final {
 public:
  PageEnds(RunEvents& events, RunResult& result, bool single_page)
      : events_(events), result_(result), single_page_(single_page) {}

  void Take(const PageResult& page, PageEvents& page_events) {
    const RunOutcome& outcome = page.outcome;
    result_.totals.Add(outcome);
    for (const RunNotice& notice : outcome.notices) {
      if (notices_seen_.insert(notice.text).second) events_.Notice(notice);
    }
    if (outcome.log_error) {
      result_.log_errors.push_back(single_page_
                                       ? outcome.log_error->Message()
                                       : page.page.name + ": " + outcome.log_error->Message());
    }
    if (outcome.page_error) ++result_.unreadable_pages;
    if (outcome.rewrite_error) ++result_.failed_rewrites;
    events_.PageDone(page, page_events);
    events_.Progress(++pages_done_);
  }

 private:
  RunEvents& events_;
  RunResult& result_;
  bool single_page_;
  std::set<std::string> notices_seen_;
  std::int64_t pages_done_ = 0;
};

bool Cancelled(const RunShape& shape) {
  return shape.cancel != nullptr && shape.cancel->cancelled();
}

/// One page, run as the options say.
void RunOnePage(PageSource& pages, const RunOptions& options, const RunServices& services,
                const RunShape& shape, RunEvents& events, RunResult& result) {
  PageEnds ends(events, result, true);
  std::optional<SitePage> page = pages.Next();
  if (!page) return;
  if (Cancelled(shape)) {
    result.cancelled = true;
    return;
  }
  // The log's folder is made as a site run makes its logs' folders.
  const Status log_folder_made =
      options.write_log ? MakePath(FolderOf(options.log_file)) : Status();
  std::unique_ptr<PageEvents> page_events = events.StartPage(*page);
  RunServices page_services = services;
  page_services.view = page_events.get();
  PageResult checked;
  checked.outcome = ProcessPage(page->path, options, page_services);
  if (!log_folder_made && checked.outcome.log_error) {
    checked.outcome.log_error = log_folder_made.error();
  }
  checked.page = std::move(*page);
  page_events->Checked(checked);
  ends.Take(checked, *page_events);
}

/// The pages of a site, each with its log below `logs.folder`.
void RunSite(PageSource& pages, const RunOptions& options, const RunServices& services,
             const RunShape& shape, const SiteLogs& logs, RunEvents& events, RunResult& result) {
  const int jobs = std::max(shape.jobs, 1);
  SiteContext site;
  // Pages share log folders: each folder is made once, by the first page
  // that logs into it.
  std::mutex log_folders_mutex;
  std::map<std::string, Status> log_folders;
  const auto make_log_folder = [&](const std::string& folder) {
    const std::lock_guard lock(log_folders_mutex);
    auto made = log_folders.find(folder);
    if (made == log_folders.end()) made = log_folders.emplace(folder, MakePath(folder)).first;
    return made->second;
  };

  // Every page is rewritten before any is checked, so no page's rows depend
  // on whether a page it links to was rewritten yet.
  const bool rewrites = options.opt_for_local || options.erase_empty_lines;
  // Repairs are the only files that change while pages are checked: without
  // them every page can trust what earlier pages found on disk.
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  KeptState* const kept =
      shape.kept != nullptr && shape.kept->keeping() && !WhyNotKept(options, false) ? shape.kept
                                                                                    : nullptr;
  if (kept != nullptr) kept->Begin(options, services, jobs, events.WantsRows());
  std::vector<SitePage> listed;
  std::vector<Result<PageRewrites>> rewritten;
  if (rewrites) {
    while (std::optional<SitePage> page = pages.Next()) listed.push_back(std::move(*page));
    if (!Cancelled(shape)) rewritten = RewriteSite(listed, options, jobs);
  }
  std::size_t next_listed = 0;
  // Called by one thread at a time (RunInOrder).
  const auto next_page = [&]() -> std::optional<QueuedPage> {
    if (Cancelled(shape)) {
      result.cancelled = true;
      return std::nullopt;
    }
    if (!rewrites) {
      std::optional<SitePage> page = pages.Next();
      if (!page) return std::nullopt;
      QueuedPage queued{std::move(*page), nullptr, std::nullopt};
      if (kept != nullptr) queued.record = kept->Find(queued.page.path);
      return queued;
    }
    if (next_listed == listed.size()) return std::nullopt;
    const std::size_t i = next_listed++;
    return QueuedPage{std::move(listed[i]), &rewritten[i], std::nullopt};
  };
  // A page shown again from a kept state takes microseconds: such pages go
  // to the threads a few dozen at a time, so handing them on costs little.
  const std::size_t batch = kept != nullptr ? 32 : 1;
  // A batch that holds a page to check again takes a thousand times longer
  // than one shown from the state: the other threads go on past it, a few
  // hundred pages ahead, rather than wait for its turn.
  const std::size_t batches_ahead = kept != nullptr ? 16 : 2;
  const auto next = [&]() -> std::optional<std::vector<QueuedPage>> {
    std::vector<QueuedPage> queued;
    while (queued.size() < batch) {
      std::optional<QueuedPage> page = next_page();
      if (!page) break;
      // A page the state has no record of is checked, which takes long
      // enough to be handed on by itself: the other threads, and a cancel,
      // need not wait for a batch behind it.
      const bool unrecorded = !page->record;
      queued.push_back(std::move(*page));
      if (unrecorded) break;
    }
    if (queued.empty()) return std::nullopt;
    return queued;
  };

  OrderedRepairs ordered_repairs(services.repairer, site);
  // One job checks every page in its turn; more check ahead of it.
  const bool ahead = repairs && jobs > 1;
  // Pages in flight: at most `jobs` being checked and 2 * `jobs` waiting.
  const std::size_t in_flight = 3 * static_cast<std::size_t>(jobs);
  KeptForReuse<std::unique_ptr<FileLookup>> lookups(in_flight);

  const auto check = [&](const QueuedPage& queued, BrokenLinkRepairer& repairer,
                         CheckedPage& checked) {
    const SitePage& page = queued.page;
    if (checked.events) events.Dropped(std::move(checked.events));
    checked.events = events.StartPage(page);
    checked.result.page = page;
    if (page.error) {
      // A folder the walk could not list: its pages are unknown.
      checked.result.outcome = UnreadableOutcome(page.path, *page.error, checked.events.get());
      checked.events->Checked(checked.result);
      return;
    }
    std::string log_file;
    if (options.write_log) log_file = logs.folder + '/' + LogNameOf(page.name, options.web_log);
    std::optional<PageRecorder> recorder;
    std::optional<FileStamp> stamp;
    if (kept != nullptr) {
      if (kept->Replay(page, queued.record, log_file, *checked.events, checked.result.outcome,
                       checked.keeping)) {
        checked.events->Checked(checked.result);
        return;
      }
      recorder.emplace(*checked.events, LinkBase{page.path, options.site_root}, kept->web_asked());
      // Stamped before it is read: a change after the read shows in it.
      stamp = StampOf(page.path);
    }
    RunOptions page_options = options;
    page_options.show_log = false;
    if (options.write_log) {
      page_options.log_file = std::move(log_file);
      page_options.log_folder = FolderOf(page_options.log_file);
    }
    Status log_folder_made;
    if (options.write_log) log_folder_made = make_log_folder(page_options.log_folder);
    RunServices page_services = services;
    page_services.repairer = &repairer;
    page_services.site = &site;
    std::unique_ptr<FileLookup> lookup;
    if (!repairs) {
      // Room for the targets many pages share: the pages of a folder, their
      // pictures, style sheets and scripts.
      constexpr std::size_t kAnswers = 4096;
      lookup = lookups.Take().value_or(nullptr);
      if (!lookup) lookup = std::make_unique<FileLookup>(kAnswers);
    }
    page_services.lookup = lookup.get();
    page_services.view = checked.events.get();
    if (recorder) {
      page_services.view = &*recorder;
      page_services.inputs = &*recorder;
    }
    checked.result.outcome =
        queued.rewritten != nullptr
            ? ProcessRewrittenPage(page.path, *queued.rewritten, page_options, page_services)
            : ProcessPage(page.path, page_options, page_services);
    if (lookup) lookups.Give(std::move(lookup));
    // A log folder that could not be made is the better reason for a log
    // that was not written.
    if (!log_folder_made && checked.result.outcome.log_error) {
      checked.result.outcome.log_error = log_folder_made.error();
    }
    if (recorder) kept->Checked(*recorder, checked.result.outcome, stamp, checked.keeping);
    checked.events->Checked(checked.result);
  };

  PageEnds ends(events, result, false);
  RunInOrder<std::vector<CheckedPage>>(
      next, jobs,
      [&](std::vector<QueuedPage> queued) {
        std::vector<CheckedPage> checked(queued.size());
        for (std::size_t i = 0; i < queued.size(); ++i) {
          if (ahead) {
            checked[i].mark = ordered_repairs.Mark();
            HeldRepairs held;
            check(queued[i], held, checked[i]);
            checked[i].wanted_repair = held.wanted();
          } else {
            check(queued[i], ordered_repairs, checked[i]);
          }
          checked[i].queued = std::move(queued[i]);
        }
        return checked;
      },
      [&](std::vector<CheckedPage>&& batch_checked) {
        for (CheckedPage& checked : batch_checked) {
          if (ahead && (checked.wanted_repair || !ordered_repairs.Unchanged(checked.mark))) {
            // The page's turn: the files are now as the pages before it left
            // them, and its own repairs are made.
            check(checked.queued, ordered_repairs, checked);
          }
          if (kept != nullptr) kept->Settle(checked.result.page, std::move(checked.keeping));
          ends.Take(checked.result, *checked.events);
        }
      },
      batches_ahead);
  // Web answers stop with the run, so even a run that gave out its last page
  // may be incomplete: such a run leaves the state as it was.
  if (kept != nullptr) {
    kept->End(!result.cancelled && !Cancelled(shape));
    result.pages_kept = kept->pages_replayed();
  }
}

}  // namespace

Verdict VerdictOf(const RunResult& result) {
  if (!result.log_errors.empty() || result.failed_rewrites > 0) return Verdict::kWriteFailed;
  if (result.unreadable_pages > 0) return Verdict::kPageUnreadable;
  if (result.totals.findings.failures() > 0) return Verdict::kErrorsFound;
  return Verdict::kClean;
}

std::string SiteLogFolder(const std::string& log_folder) {
  std::string folder = log_folder;
  AddTrailingSlash(folder);
  return folder + "quorvel-site";
}

std::string LogNameOf(const std::string& page_name, bool web_log) {
  return page_name + (web_log ? ".log.html" : ".log.txt");
}

RunResult RunPages(PageSource& pages, const RunOptions& options, const RunServices& services,
                   const RunShape& shape, RunEvents& events) {
  RunResult result;
  SiteLogs logs;
  bool template_missing = false;
  if (!shape.single_page && options.write_log) {
    logs.folder = SiteLogFolder(options.log_folder);
    // The report template decides the logs' form as it does for one page.
    template_missing = !FileExists(services.data_folder + std::string(kReportTemplateName));
    logs.html = options.web_log && !template_missing;
    logs.index = logs.folder + (logs.html ? "/index.html" : "/index.txt");
    logs.html_log_names = options.web_log;
    result.totals.index = logs.index;
  }
  events.Started(logs);
  if (shape.single_page) {
    RunOnePage(pages, options, services, shape, events, result);
  } else {
    RunSite(pages, options, services, shape, logs, events, result);
  }
  // Web answers stop with the run, so even a run that had given out its
  // last page may be incomplete.
  if (Cancelled(shape)) result.cancelled = true;
  if (result.cancelled) {
    events.Abandon();
  } else if (const Status finished = events.Finish(result.totals); !finished) {
    result.log_errors.push_back(finished.error().Message());
  } else if (!shape.single_page && options.write_log && options.show_log &&
             services.shell != nullptr) {
    const std::string viewer = options.default_viewer.empty() || template_missing
                                   ? kDefaultViewer
                                   : options.default_viewer;
    if (const Status shown = services.shell->Open(viewer, logs.index, logs.folder); !shown) {
      events.Notice({RunNotice::Kind::kViewerNotStarted,
                     "The index of the logs was not shown: " + shown.error().Message()});
    }
  }
  return result;
}

}  // namespace quorvel::run
