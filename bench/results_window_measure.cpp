// Measures the results window on a big page: a generated page of 30,000
// lines gives 60,000 rows. Prints how long Start takes to the end of the
// run, each header-click sort and each filter, as wall-clock times of one
// go (the run is long enough that a single go says enough).
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/page_generator.h"
#include "checker/optimization_run.h"
#include "foundation/shell.h"
#include "gui/qt_user_prompts.h"
#include "gui/run_progress_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// A shell that opens nothing.
class NoShell final : public quorvel::Shell {
 public:
  quorvel::Status Open(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

/// A view that keeps nothing: the engine's own share of a run.
class NoView final : public quorvel::ResultsView {
 public:
  std::size_t AddRow(const quorvel::LinkObject&) override { return rows_++; }
  void UpdateRow(std::size_t, const quorvel::LinkObject&) override {}
  void IncrementProcessedObjects() override {}
  void SetTotals(std::int64_t, std::int64_t) override {}
  void SetProgress(int) override {}

 private:
  std::size_t rows_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::int64_t lines = argc > 1 ? std::stoll(argv[1]) : 30000;

  std::string err;
  const auto site = bench::GeneratedSite::Create(lines, &err);
  if (!site) {
    std::fprintf(stderr, "results_window_measure: %s\n", err.c_str());
    return 1;
  }
  const std::string data_folder = QCoreApplication::applicationDirPath().toStdString() + "/Data/";
  NoShell shell;
  QtUserPrompts prompts;
  const auto run = [&](ResultsView& view) {
    RunOptions options;
    options.log_folder = site->folder();
    options.log_file = LogFileFor(site->folder(), false);
    options.ext_max_sizes = {{"GIF", "10"}};
    RunServices services;
    services.data_folder = data_folder;
    services.view = &view;
    services.shell = &shell;
    ProcessPage(site->page(), options, services);
  };
  NoView no_view;
  run(no_view);  // warms the file cache as a second run in the window would find it
  auto t = Clock::now();
  run(no_view);
  std::printf("the engine alone: %.0f ms\n", MillisecondsSince(t));

  // Timed on the window's own thread: what the window costs, not the worker.
  RunProgressWindow window(prompts, [&](RunProgressWindow& view) {
    run(view);
    view.EndRun();
  });
  window.show();
  QApplication::processEvents();

  auto* start = window.findChild<QPushButton*>(QStringLiteral("okButton"));
  auto* list = window.findChild<QTreeView*>(QStringLiteral("objectsList"));
  t = Clock::now();
  start->click();
  QApplication::processEvents();  // the list paints its first page of rows
  std::printf("rows %d, Start to finished: %.0f ms\n", window.Results().rowCount(),
              MillisecondsSince(t));

  const char* names[] = {"Name", "Path", "Size", "Status", "Line"};
  for (int column = 0; column < ResultsModel::kColumnCount; ++column) {
    list->setCurrentIndex(list->model()->index(column * 1000, 0));
    t = Clock::now();
    emit list->header()->sectionClicked(column);
    QApplication::processEvents();
    std::printf("sort by %-6s: %.0f ms\n", names[column], MillisecondsSince(t));
  }

  auto* show = window.findChild<QComboBox*>(QStringLiteral("showCombo"));
  for (int choice : {1, 0}) {
    t = Clock::now();
    show->setCurrentIndex(choice);
    QApplication::processEvents();
    std::printf("filter %-15s: %.0f ms, %d rows on view\n",
                show->currentText().toStdString().c_str(), MillisecondsSince(t),
                window.Results().rowCount());
  }
  window.close();
  return 0;
}
