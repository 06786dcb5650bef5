#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "checker/run_options.h"
#include "foundation/user_prompts.h"
#include "gui/gui_thread_prompts.h"
#include "gui/window_run_events.h"
#include "reports/site_index.h"
#include "run/cancellation.h"
#include "run/fan_out_events.h"
#include "run/kept_state.h"
#include "run/page_discovery.h"
#include "run/page_run.h"
#include "run/run_setup.h"

namespace quorvel {

class RunProgressWindow;

/// How a run of the desktop program ended.
struct DesktopRunEnd {
  run::RunResult result;
  /// The notices for the user, in page order, each text once.
  std::vector<RunNotice> notices;
  /// The viewer of the last page's log, when a page was checked.
  std::optional<std::string> viewer;
  /// Why web links could not be asked (they were only listed), if so.
  std::optional<Error> web_error;
};

/// The index of a site run's logs, as the command line writes it, except
/// that a cancelled run keeps it: the pages done, and a word that the run
/// was cut short.
class DesktopSiteIndex final : public run::RunEvents {
 public:
  void Started(const run::SiteLogs& logs) override;
  std::unique_ptr<run::PageEvents> StartPage(const run::SitePage& page) override;
  void PageDone(const run::PageResult& result, run::PageEvents& page) override;
  Status Finish(const run::SiteTotals& totals) override;
  void Abandon() override;

  /// Why a cancelled run's index was not written, if it was not.
  const Status& abandoned() const { return abandoned_; }

 private:
  std::unique_ptr<reports::SiteIndex> index_;
  run::SiteTotals totals_;
  Status abandoned_;
};

/// One run of the desktop program: the run both programs share, on a worker
/// thread, with its rows shown in a progress window through queued signals.
/// The window's Cancel cancels the run. The run's questions (AutoRepair) are
/// asked on the window's thread while the run waits. Made by the window's
/// owner, it belongs to the window.
class DesktopRun final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DesktopRun)

 public:
  using OnEnd = std::function<void(const DesktopRunEnd& end)>;

  /// `prompts` (asked on the window's thread) must outlive the run.
  /// `single_page` as DiscoverPages says.
  DesktopRun(RunProgressWindow& window, UserPrompts& prompts, bool single_page);
  /// Cancels a run still going and waits for it.
  ~DesktopRun() override;

  /// Counts the pages `pages` gives (the same pages the run gets) beside the
  /// run, for "Page N of M", and names those a cancelled run never reached.
  /// Before Start.
  void CountPages(std::unique_ptr<run::PageSource> pages);

  /// Shows the pages that have not changed since the run that left the
  /// state at `path` as it found them, and keeps this run's state there.
  /// Before Start, for a site run that changes no file (run::WhyNotKept).
  void KeepState(const std::string& path);

  /// Starts checking `pages` `jobs` at once and returns at once. When the
  /// run is over, the window is told (EndRun) after every row, then `on_end`
  /// is called on the window's thread. `parts`' prompts are replaced by ones
  /// that ask on the window's thread.
  void Start(std::unique_ptr<run::PageSource> pages, int jobs, RunOptions options,
             run::ServiceParts parts, OnEnd on_end);

 private:
  void Connect();
  void End(run::RunResult result);
  void StopCounting();

  RunProgressWindow& window_;
  bool single_page_;
  GuiThreadPrompts prompts_;
  WindowRunEvents events_;
  DesktopSiteIndex index_;
  run::FanOutEvents fan_out_;
  run::Cancellation cancel_;
  std::unique_ptr<run::RunSetup> setup_;
  std::unique_ptr<run::KeptState> kept_;
  std::unique_ptr<run::PageSource> pages_;
  std::optional<Error> web_error_;
  OnEnd on_end_;
  std::thread worker_;

  std::unique_ptr<run::PageSource> counted_;
  std::vector<run::SitePage> found_;
  std::atomic<bool> stop_counting_{false};
  std::thread counter_;
};

}  // namespace quorvel
