#include "gui/desktop_run.h"

#include <utility>

#include "gui/run_progress_window.h"

namespace quorvel {

DesktopRun::DesktopRun(RunProgressWindow& window, UserPrompts& prompts)
    : QObject(&window), window_(window), prompts_(prompts, *this) {
  Connect();
  connect(&window_, &RunProgressWindow::cancelRequested, this, [this] { cancel_.Cancel(); });
}

DesktopRun::~DesktopRun() {
  if (worker_.joinable()) {
    cancel_.Cancel();
    worker_.join();
  }
}

void DesktopRun::Connect() {
  RunProgressWindow* window = &window_;
  constexpr auto kQueued = Qt::QueuedConnection;
  connect(
      &events_, &WindowRunEvents::rowAdded, window,
      [window](const LinkObject& object) { window->AddRow(object); }, kQueued);
  connect(
      &events_, &WindowRunEvents::rowUpdated, window,
      [window](quint64 index, const LinkObject& object) { window->UpdateRow(index, object); },
      kQueued);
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

void DesktopRun::Start(std::unique_ptr<run::PageSource> pages, bool single_page, RunOptions options,
                       run::ServiceParts parts, OnEnd on_end) {
  on_end_ = std::move(on_end);
  pages_ = std::move(pages);
  parts.prompts = &prompts_;
  auto setup = run::RunSetup::Create(parts, &cancel_);
  if (!setup) {
    // The page is checked all the same; its web links are only listed.
    web_error_ = setup.error();
    parts.web.reset();
    setup = run::RunSetup::Create(std::move(parts), &cancel_);
  }
  if (setup) setup_ = std::move(setup).value();
  run::RunShape shape;
  shape.single_page = single_page;
  shape.cancel = &cancel_;
  worker_ = std::thread([this, shape, options = std::move(options)] {
    run::RunResult result;
    if (setup_) result = run::RunPages(*pages_, options, setup_->services(), shape, events_);
    // Posted after every row the run posted, so the window ends last.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { End(std::move(result)); },
        Qt::QueuedConnection);
  });
}

void DesktopRun::End(run::RunResult result) {
  worker_.join();
  window_.EndRun();
  if (!on_end_) return;
  DesktopRunEnd end;
  end.result = std::move(result);
  end.notices = events_.notices();
  end.viewer = events_.viewer();
  end.web_error = web_error_;
  on_end_(end);
}

}  // namespace quorvel
