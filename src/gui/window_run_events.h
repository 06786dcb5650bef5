#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"
#include "run/run_events.h"

namespace quorvel {

class WindowRunEvents;

/// A checked page as the window keeps it: its end, its findings and, when
/// its rows did not reach the window one by one, its rows.
struct CheckedPageRecord {
  run::PageResult result;
  std::vector<LinkObject> rows;
  std::vector<Finding> findings;
};

/// One page's rows as the run on the worker thread shows them. One page
/// alone goes to the window row by row, as it is checked; the pages of a
/// site, checked several at once, keep their rows until they are done and
/// reach the window whole and in order.
class WindowPage final : public run::PageEvents {
 public:
  WindowPage(WindowRunEvents& events, bool live) : events_(events), live_(live) {}

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void AddFinding(const Finding& finding) override;
  void IncrementProcessedObjects() override;
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int percent) override;
  void SetBusy(bool busy) override;
  void SetWebLinksPending(std::size_t pending) override;

  /// What the window gets when the page is done.
  CheckedPageRecord& record() { return record_; }

 private:
  WindowRunEvents& events_;
  bool live_;
  std::size_t pending_ = 0;
  CheckedPageRecord record_;
};

/// The events of a run on a worker thread, for a window on the GUI thread:
/// every call becomes a signal, connected queued, so the rows reach the
/// window on its own thread in the order they came and the run never waits
/// for it.
class WindowRunEvents final : public QObject, public run::TypedRunEvents<WindowPage> {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WindowRunEvents)

 public:
  /// `single_page` as the run's shape says: its rows go to the window live.
  explicit WindowRunEvents(bool single_page = true, QObject* parent = nullptr)
      : QObject(parent), single_page_(single_page) {}

  void Started(const run::SiteLogs& logs) override;
  std::unique_ptr<WindowPage> Start(const run::SitePage& page) override;
  void Done(const run::PageResult& result, WindowPage& page) override;
  void Notice(const RunNotice& notice) override;
  void Progress(std::int64_t pages_done) override;

  /// What the run told for the user, and the viewer of the last page's log:
  /// read once the run is over.
  const std::vector<RunNotice>& notices() const { return notices_; }
  const std::optional<std::string>& viewer() const { return viewer_; }

 signals:
  void siteStarted(const QString& index);
  void rowAdded(const quorvel::LinkObject& object);
  void rowUpdated(quint64 index, const quorvel::LinkObject& object);
  void pageChecked(const quorvel::CheckedPageRecord& record);
  void pagesDone(qint64 pages);
  void objectProcessed();
  void totalsSet(qint64 warnings, qint64 errors);
  void progressSet(int percent);
  void busySet(bool busy);
  void webLinksPendingSet(quint64 pending);

 private:
  friend class WindowPage;

  bool single_page_;
  std::size_t next_row_ = 0;
  /// The web links of every page being checked that wait for an answer.
  std::atomic<std::int64_t> pending_{0};
  std::vector<RunNotice> notices_;
  std::optional<std::string> viewer_;
};

}  // namespace quorvel
