#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "checker/optimization_run.h"
#include "checker/run_interfaces.h"
#include "foundation/error.h"
#include "run/page_discovery.h"
#include "run/run_totals.h"

namespace quorvel::run {

/// One page's run, as it ended.
struct PageResult {
  SitePage page;
  RunOutcome outcome;
};

/// Where a run of many pages keeps its logs; all empty for one page, whose
/// log goes where the options name it.
struct SiteLogs {
  /// The folder of the pages' logs, each named as LogNameOf says.
  std::string folder;
  /// The index of the logs (reports::SiteIndex writes it), and whether it
  /// is HTML.
  std::string index;
  bool html = false;
  /// The pages' logs are named as HTML logs (LogNameOf), whatever the
  /// report template leaves them.
  bool html_log_names = false;
};

/// The rows and findings of one check of one page. The counts come from the
/// page's outcome, so the view's counters do nothing unless a program shows
/// them as they go.
class PageEvents : public ResultsView {
 public:
  void IncrementProcessedObjects() override {}
  void SetTotals(std::int64_t /*warnings*/, std::int64_t /*errors*/) override {}
  void SetProgress(int /*percent*/) override {}
  /// False when nothing here uses rows but the findings' numbers for them:
  /// a page shown again from a kept state then passes its rows over.
  virtual bool WantsRows() const { return true; }
  /// A page shown again without its rows (see WantsRows): how many it had.
  virtual void RowsPassedOver(std::uint64_t /*count*/) {}
  /// The check is over. Called on the thread that made it, before the
  /// page's turn: work that can run side by side, such as a report's text of
  /// the page, belongs here.
  virtual void Checked(const PageResult& /*result*/) {}
};

/// What a run tells the program around it as it goes: each program, and
/// each test, has its own.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  /// Before the first page.
  virtual void Started(const SiteLogs& /*logs*/) {}
  /// False when no page's events will want rows (PageEvents::WantsRows): a
  /// kept state then does not read them.
  virtual bool WantsRows() const { return true; }
  /// Where one check of `page` shows its rows and findings. Called on the
  /// thread that checks the page, for several pages at once. A page checked
  /// ahead of its turn may be checked again in its turn (see OrderedRepairs):
  /// it then gets new events, and the first ones go to Dropped.
  virtual std::unique_ptr<PageEvents> StartPage(const SitePage& page) = 0;
  /// A page is done: one at a time, in page order, with the events of the
  /// check that stands.
  virtual void PageDone(const PageResult& result, PageEvents& page) = 0;
  virtual void Dropped(std::unique_ptr<PageEvents> /*page*/) {}
  /// Something the user should be told, in page order, each text once. A
  /// log not written is also among RunResult::log_errors.
  virtual void Notice(const RunNotice& /*notice*/) {}
  /// How many pages are done, after each.
  virtual void Progress(std::int64_t /*pages_done*/) {}
  /// After the last page. An error is a log of the run's (the index) that
  /// was not written.
  virtual Status Finish(const SiteTotals& /*totals*/) { return {}; }
  /// In place of Finish when the run was cancelled: what only a whole run
  /// completes (a report, the index) is thrown away, so what stood before
  /// stays.
  virtual void Abandon() {}
};

/// RunEvents whose page events are all of one type: the run hands back what
/// StartPage made, so each page comes back as the type it was made.
template <typename Page>
class TypedRunEvents : public RunEvents {
 public:
  virtual std::unique_ptr<Page> Start(const SitePage& page) = 0;
  virtual void Done(const PageResult& result, Page& page) = 0;
  virtual void Drop(std::unique_ptr<Page> /*page*/) {}

  std::unique_ptr<PageEvents> StartPage(const SitePage& page) final { return Start(page); }
  void PageDone(const PageResult& result, PageEvents& page) final {
    Done(result, static_cast<Page&>(page));
  }
  void Dropped(std::unique_ptr<PageEvents> page) final {
    Drop(std::unique_ptr<Page>(static_cast<Page*>(page.release())));
  }
};

}  // namespace quorvel::run
