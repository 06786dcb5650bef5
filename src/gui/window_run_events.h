#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/link_object.h"
#include "run/run_events.h"

namespace quorvel {

class WindowRunEvents;

/// One page's rows as the run on the worker thread shows them: each becomes
/// a signal of the run's WindowRunEvents.
class WindowPage final : public run::PageEvents {
 public:
  explicit WindowPage(WindowRunEvents& events) : events_(events) {}

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void IncrementProcessedObjects() override;
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int percent) override;
  void SetBusy(bool busy) override;
  void SetWebLinksPending(std::size_t pending) override;

 private:
  WindowRunEvents& events_;
};

/// The events of a run on a worker thread, for a window on the GUI thread:
/// every call becomes a signal, connected queued, so the rows reach the
/// window on its own thread in the order they came and the run never waits
/// for it. Rows are numbered across the run's pages, which the desktop
/// program checks one at a time, as the window numbers them.
class WindowRunEvents final : public QObject, public run::TypedRunEvents<WindowPage> {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WindowRunEvents)

 public:
  explicit WindowRunEvents(QObject* parent = nullptr) : QObject(parent) {}

  std::unique_ptr<WindowPage> Start(const run::SitePage& page) override;
  void Done(const run::PageResult& result, WindowPage& page) override;
  void Notice(const RunNotice& notice) override;

  /// What the run told for the user, and the viewer of the last page's log:
  /// read once the run is over.
  const std::vector<RunNotice>& notices() const { return notices_; }
  const std::optional<std::string>& viewer() const { return viewer_; }

 signals:
  void rowAdded(const quorvel::LinkObject& object);
  void rowUpdated(quint64 index, const quorvel::LinkObject& object);
  void objectProcessed();
  void totalsSet(qint64 warnings, qint64 errors);
  void progressSet(int percent);
  void busySet(bool busy);
  void webLinksPendingSet(quint64 pending);

 private:
  friend class WindowPage;

  std::size_t next_row_ = 0;
  std::vector<RunNotice> notices_;
  std::optional<std::string> viewer_;
};

}  // namespace quorvel
