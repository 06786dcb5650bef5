#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/collected_results.h"
#include "foundation/error.h"

namespace quorvel::cli {

/// A results view for one page that keeps only its last row: earlier rows
/// are written out as JSON or TSV text into a temporary file as the next one
/// comes, so a page of any size costs little memory. The last row is held
/// back because a repair may still change it.
class RowSpool final : public ResultsView {
 public:
  enum class Form { kJson, kTsv };
  explicit RowSpool(Form form);
  ~RowSpool() override;
  RowSpool(const RowSpool&) = delete;
  RowSpool& operator=(const RowSpool&) = delete;

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void IncrementProcessedObjects() override { ++counts_.processed; }
  void SetTotals(std::int64_t warnings, std::int64_t errors) override;
  void SetProgress(int /*percent*/) override {}

  /// Writes the page's report as FormatJson or FormatTsv would; fails when
  /// the temporary file did.
  Status WriteReport(const RunSummary& summary, std::ostream& out);

 private:
  void Flush();

  static constexpr std::size_t kBufferSize = 1 << 16;

  Form form_;
  /// The spool's stdio buffer; it outlives the stream.
  std::unique_ptr<char[]> buffer_;
  std::FILE* spool_ = nullptr;
  /// Why the temporary file failed, once it has.
  std::optional<Error> error_;
  std::size_t rows_ = 0;
  /// The row held back, when `holding_`; kept between rows so its texts'
  /// room is used again.
  std::unique_ptr<LinkObject> last_;
  bool holding_ = false;
  std::string text_;
  PageCounts counts_;
};

}  // namespace quorvel::cli
