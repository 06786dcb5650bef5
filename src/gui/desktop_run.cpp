/*
 * Runs a check of pages on a worker thread and shows it in a progress window, while a second
 * thread counts pages beside it. The run's events fan out to two receivers. WindowRunEvents has
 * its signals queued to the window, so every window call lands on the window's thread.
 * DesktopSiteIndex writes the site's log index, and on cancel it writes what was done so far.
 * Start builds the services and launches the worker, which posts End to the window's thread. End
 * joins the threads, shows the outcome and hands the collected results to on_end.
 */
#include "gui/desktop_run.h"

#include <utility>

#include "gui/run_progress_window.h"

namespace quorvel {

namespace {

/// A page's rows as the index needs them: none, numbered as every other
/// view of the page numbers them.
class CountedRows final : public run::PageEvents {
 public:
  std::size_t AddRow(const LinkObject& /*object*/) override { return rows_++; }
  void UpdateRow(std::size_t /*index*/, const LinkObject& /*object*/) override {}

 private:
  std::size_t rows_ = 0;
};

}  // namespace

void DesktopSiteIndex::Started(const run::SiteLogs& logs) {
  // With no index path, no index is made, and Finish and Abandon do nothing.
  if (!logs.index.empty()) {
    index_ = std::make_unique<reports::SiteIndex>(logs.index, logs.html, logs.html_log_names);
    // Abandon finishes the index from totals counted here, because a cancelled run passes it none.
    totals_.index = logs.index;
  }
}

std::unique_ptr<run::PageEvents> DesktopSiteIndex::StartPage(const run::SitePage& /*page*/) {
  return std::make_unique<CountedRows>();
}

void DesktopSiteIndex::PageDone(const run::PageResult& result, run::PageEvents& /*page*/) {
  // Every page is counted, even without an index; only Abandon uses these totals.
  totals_.Add(result.outcome);
  if (index_) index_->AddPage(result, {});
}

Status DesktopSiteIndex::Finish(const run::SiteTotals& totals) {
  return index_ ? index_->Finish(totals) : Status();
}

void DesktopSiteIndex::Abandon() {
  if (!index_) return;
  // cut_short marks the written index as coming from a cancelled run.
  totals_.cut_short = true;
  // The status is kept so abandoned() can report why the index was not written.
  abandoned_ = index_->Finish(totals_);
}

DesktopRun::DesktopRun(RunProgressWindow& window, UserPrompts& prompts, bool single_page)
    : QObject(&window),
      window_(window),
      single_page_(single_page),
      prompts_(prompts, *this),
      events_(single_page),
      fan_out_({&events_, &index_}) {
  Connect();
  // Cancel only sets the shared flag; the worker notices it and ends, and End still runs.
  connect(&window_, &RunProgressWindow::cancelRequested, this, [this] { cancel_.Cancel(); });
}

DesktopRun::~DesktopRun() {
  // Cancelling before joining keeps the destructor from waiting out a whole run.
  if (worker_.joinable()) {
    cancel_.Cancel();
    worker_.join();
  }
  // The counting thread is stopped and joined as well, so neither thread outlives the object it
  // uses.
  StopCounting();
}

void DesktopRun::StopCounting() {
  stop_counting_ = true;
  if (counter_.joinable()) counter_.join();
}

void DesktopRun::Connect() {
  RunProgressWindow* window = &window_;
  // Queued because events_ emits on the worker thread and the window may only be touched on its
  // own thread; queued calls also arrive in the order they were emitted.
  constexpr auto kQueued = Qt::QueuedConnection;
  connect(
      &events_, &WindowRunEvents::siteStarted, window,
      [window](const QString& index) { window->BeginSite(index.toStdString()); }, kQueued);
  connect(
      &events_, &WindowRunEvents::rowAdded, window,
      [window](const LinkObject& object) { window->AddRow(object); }, kQueued);
  connect(
      &events_, &WindowRunEvents::rowUpdated, window,
      [window](quint64 index, const LinkObject& object) { window->UpdateRow(index, object); },
      kQueued);
  connect(
      &events_, &WindowRunEvents::pageChecked, window,
      [window](const CheckedPageRecord& record) { window->AddCheckedPage(record); }, kQueued);
  connect(
      &events_, &WindowRunEvents::pagesDone, window,
      [window](qint64 pages) { window->SetPagesDone(pages); }, kQueued);
  connect(
      &events_, &WindowRunEvents::objectProcessed, window,
      [window] { window->IncrementProcessedObjects(); }, kQueued);
  connect(
      &events_, &WindowRunEvents::totalsSet, window,
      [window](qint64 warnings, qint64 errors) { window->SetTotals(warnings, errors); }, kQueued);
  connect(
      &events_, &WindowRunEvents::progressSet, window,
      [window](int percent) { window->SetProgress(percent); }, kQueued);
  connect(
      &events_, &WindowRunEvents::busySet, window, [window](bool busy) { window->SetBusy(busy); },
      kQueued);
  connect(
      &events_, &WindowRunEvents::webLinksPendingSet, window,
      [window](quint64 pending) { window->SetWebLinksPending(pending); }, kQueued);
}

void DesktopRun::CountPages(std::unique_ptr<run::PageSource> pages) {
  counted_ = std::move(pages);
  counter_ = std::thread([this] {
    std::int64_t count = 0;
    // The stop flag is checked only between pages, so a slow Next() delays the stop until it
    // returns.
    while (!stop_counting_.load()) {
      std::optional<run::SitePage> page = counted_->Next();
      if (!page) {
        QMetaObject::invokeMethod(
            &window_, [window = &window_, count] { window->SetPagesFound(count, true); },
            Qt::QueuedConnection);
        return;
      }
      // found_ is filled only by this thread, and End reads it only after joining the thread.
      found_.push_back(std::move(*page));
      // A few updates a site, not one a page.
      if (++count % 64 == 0) {
        QMetaObject::invokeMethod(
            &window_, [window = &window_, count] { window->SetPagesFound(count, false); },
            Qt::QueuedConnection);
      }
    }
  });
}

void DesktopRun::KeepState(const std::string& path) {
  // A state that cannot be used means a full run, which is all the user
  // needs to know; the notes are for the command line's users.
  kept_ = run::KeptState::Open(path);
}

void DesktopRun::Start(std::unique_ptr<run::PageSource> pages, int jobs, RunOptions options,
                       run::ServiceParts parts, OnEnd on_end) {
  on_end_ = std::move(on_end);
  pages_ = std::move(pages);
  parts.prompts = &prompts_;
  // On failure, parts is used again below for a second try without the web service.
  auto setup = run::RunSetup::Create(parts, &cancel_);
  if (!setup) {
    // The pages are checked all the same; their web links are only listed.
    web_error_ = setup.error();
    parts.web.reset();
    setup = run::RunSetup::Create(std::move(parts), &cancel_);
  }
  // If the second try also fails, setup_ stays empty and the worker posts a default RunResult.
  if (setup) setup_ = std::move(setup).value();
  run::RunShape shape;
  shape.single_page = single_page_;
  // A single page is always checked by one job.
  shape.jobs = single_page_ ? 1 : jobs;
  shape.cancel = &cancel_;
  shape.kept = kept_.get();
  // The worker reads setup_, pages_, fan_out_ and the kept state, so these must stay unchanged
  // until End joins it.
  worker_ = std::thread([this, shape, options = std::move(options)] {
    run::RunResult result;
    if (setup_) result = run::RunPages(*pages_, options, setup_->services(), shape, fan_out_);
    // Posted after every row the run posted, so the window ends last.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { End(std::move(result)); },
        Qt::QueuedConnection);
  });
}

void DesktopRun::End(run::RunResult result) {
  // End runs on the window's thread only after the worker posted it, so this join returns as soon
  // as the worker's last line is done.
  worker_.join();
  if (result.cancelled) {
    // Every page the run never reached is named, however long the count.
    if (counter_.joinable()) counter_.join();
    window_.MarkPagesNotChecked(found_);
  } else {
    // A whole run has found every page, however far the count got.
    StopCounting();
    window_.SetPagesFound(result.totals.pages, true);
  }
  if (!index_.abandoned()) result.log_errors.push_back(index_.abandoned().error().Message());
  window_.ShowRunEnd(result);
  window_.EndRun();
  if (!on_end_) return;
  DesktopRunEnd end;
  end.result = std::move(result);
  // Notices and the viewer were collected by events_ as the run went.
  end.notices = events_.notices();
  end.viewer = events_.viewer();
  end.web_error = web_error_;
  on_end_(end);
}

}  // namespace quorvel
