#pragma once

#include <QObject>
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
#include "run/cancellation.h"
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
  DesktopRun(RunProgressWindow& window, UserPrompts& prompts);
  /// Cancels a run still going and waits for it.
  ~DesktopRun() override;

  /// Starts checking `pages` (one page, or a folder's pages: `single_page`
  /// as DiscoverPages says) and returns at once. The pages are checked one
  /// at a time. When the run is over, the window is told (EndRun) after
  /// every row, then `on_end` is called on the window's thread. `parts`'
  /// prompts are replaced by ones that ask on the window's thread.
  void Start(std::unique_ptr<run::PageSource> pages, bool single_page, RunOptions options,
             run::ServiceParts parts, OnEnd on_end);

 private:
  void Connect();
  void End(run::RunResult result);

  RunProgressWindow& window_;
  GuiThreadPrompts prompts_;
  WindowRunEvents events_;
  run::Cancellation cancel_;
  std::unique_ptr<run::RunSetup> setup_;
  std::unique_ptr<run::PageSource> pages_;
  std::optional<Error> web_error_;
  OnEnd on_end_;
  std::thread worker_;
};

}  // namespace quorvel
