#include "bench/engine_run.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

#include "foundation/app_paths.h"
#include "foundation/shell.h"
#include "foundation/user_prompts.h"
#include "optimizer/layout_checks.h"
#include "optimizer/optimization_run.h"
#include "optimizer/run_interfaces.h"
#include "optimizer/run_options.h"

namespace quorvel::bench {
namespace {

/// The cheapest view that still keeps what a window would show.
class RowStore final : public ResultsView {
 public:
  std::size_t AddRow(const ObjectEntry& entry) override {
    rows_.push_back(entry);
    return rows_.size() - 1;
  }
  void UpdateRow(std::size_t index, const ObjectEntry& entry) override { rows_[index] = entry; }
  void IncrementProcessedObjects() override { ++processed_; }
  void SetTotals(std::int64_t /*warnings*/, std::int64_t /*errors*/) override {}
  void SetProgress(int /*percent*/) override {}

  const std::vector<ObjectEntry>& rows() const { return rows_; }

 private:
  std::vector<ObjectEntry> rows_;
  std::int64_t processed_ = 0;
};

class SilentPrompts final : public UserPrompts {
 public:
  void ShowMessage(MessageIcon /*icon*/, const std::string& /*title*/,
                   const std::string& /*text*/) override {}
  std::optional<std::string> AskText(const std::string& /*prompt*/,
                                     const std::string& /*title*/) override {
    return std::nullopt;
  }
  InfoBoxAnswer AskInfoBox(const std::string& /*title*/, const std::string& /*message*/,
                           int /*icon*/, bool /*ok_only*/) override {
    return {};
  }
};

class IdleShell final : public Shell {
 public:
  void Open(const std::string& /*program*/, const std::string& /*argument*/,
            const std::string& /*working_folder*/) override {}
};

std::uint64_t HeapOf(const std::string& text) {
  // Short texts live inside the string object itself.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::uint64_t RowBytes(const std::vector<ObjectEntry>& rows) {
  std::uint64_t bytes = rows.capacity() * sizeof(ObjectEntry);
  for (const ObjectEntry& row : rows) {
    bytes += HeapOf(row.name) + HeapOf(row.path) + HeapOf(row.size) + HeapOf(row.status) +
             HeapOf(row.tag);
  }
  return bytes;
}

}  // namespace

EngineFigures RunEngine(const std::string& page, const std::string& log_file,
                        bool count_row_bytes) {
  RowStore view;
  SilentPrompts prompts;
  IdleShell shell;
  RunServices services;
  services.application_folder = ApplicationFolder();
  services.data_folder = services.application_folder + "/Data/";
  services.view = &view;
  services.prompts = &prompts;
  services.shell = &shell;

  RunOptions options;
  options.log_file = log_file;
  options.log_folder = log_file.substr(0, log_file.rfind('/'));
  LayoutChecks layout;
  const RunOutcome outcome = ProcessPage(page, true, options, layout, services);

  EngineFigures figures;
  figures.rows = view.rows().size();
  if (count_row_bytes) figures.row_bytes = RowBytes(view.rows());
  figures.errors = outcome.errors;
  figures.log_error = outcome.log_error;
  struct stat info {};
  if (::stat(log_file.c_str(), &info) == 0)
    figures.log_bytes = static_cast<std::uint64_t>(info.st_size);
  return figures;
}

}  // namespace quorvel::bench
