/*
 * Runs the checker's ProcessPage once over a page, with a view that stores every row and a shell
 * that does nothing. It then reports the row count, the run's error count, any log failure and the
 * log file's size. RowStore and IdleShell live on RunEngine's stack and reach the run through
 * RunServices, so the stored rows are read only after ProcessPage returns.
 */
#include "bench/engine_run.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

#include "checker/optimization_run.h"
#include "checker/run_interfaces.h"
#include "checker/run_options.h"
#include "foundation/app_paths.h"
#include "foundation/shell.h"

namespace quorvel::bench {
namespace {

/// The cheapest view that still keeps what a window would show.
class RowStore final : public ResultsView {
 public:
  std::size_t AddRow(const LinkObject& entry) override {
    rows_.push_back(entry);
    // Returns the position of the row just added, the same index UpdateRow takes to replace it.
    return rows_.size() - 1;
  }
  void UpdateRow(std::size_t index, const LinkObject& entry) override { rows_[index] = entry; }
  void IncrementProcessedObjects() override { ++processed_; }
  void SetTotals(std::int64_t /*warnings*/, std::int64_t /*errors*/) override {}
  void SetProgress(int /*percent*/) override {}

  const std::vector<LinkObject>& rows() const { return rows_; }

 private:
  std::vector<LinkObject> rows_;
  std::int64_t processed_ = 0;
};

class IdleShell final : public Shell {
 public:
  Status Open(const std::string& /*program*/, const std::string& /*argument*/,
              const std::string& /*working_folder*/) override {
    return {};
  }
};

std::uint64_t HeapOf(const std::string& text) {
  // Short texts live inside the string object itself.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::uint64_t RowBytes(const std::vector<LinkObject>& rows) {
  // Counts the vector's whole capacity, spare slots included, not just its size.
  std::uint64_t bytes = rows.capacity() * sizeof(LinkObject);
  for (const LinkObject& row : rows) {
    bytes += HeapOf(row.link) + HeapOf(row.target) + HeapOf(row.extension);
  }
  return bytes;
}

}  // namespace

EngineFigures RunEngine(const std::string& page, const std::string& log_file,
                        bool count_row_bytes) {
  RowStore view;
  IdleShell shell;
  RunServices services;
  services.data_folder = ApplicationFolder() + "/Data/";
  services.view = &view;
  services.shell = &shell;

  RunOptions options;
  options.log_file = log_file;
  // The folder is the log path up to its last '/'; a name without '/' leaves rfind at npos, and
  // substr then keeps the whole name.
  options.log_folder = log_file.substr(0, log_file.rfind('/'));
  const RunOutcome outcome = ProcessPage(page, options, services);

  EngineFigures figures;
  figures.rows = view.rows().size();
  if (count_row_bytes) figures.row_bytes = RowBytes(view.rows());
  figures.errors = outcome.errors;
  if (outcome.log_error) figures.log_error = outcome.log_error->Message();
  struct stat info {};
  // When the log file cannot be stat'ed, log_bytes stays 0.
  if (::stat(log_file.c_str(), &info) == 0)
    figures.log_bytes = static_cast<std::uint64_t>(info.st_size);
  return figures;
}

}  // namespace quorvel::bench
