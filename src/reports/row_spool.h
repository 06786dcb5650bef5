#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "foundation/error.h"
#include "reports/page_report.h"

namespace quorvel::reports {

/// The results view of one page whose part of the report waits in a
/// temporary file as it grows, so a page of any size costs little memory.
/// Rows reach the part as a PageReport hands them on (the last one waits, as
/// a repair may still change it), so the report is the one PageReport would
/// make; it cannot wait for web answers, which change rows long after.
class RowSpool final : public ReportPage {
 public:
  explicit RowSpool(std::unique_ptr<PagePart> part);
  ~RowSpool() override;
  RowSpool(const RowSpool&) = delete;
  RowSpool& operator=(const RowSpool&) = delete;

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void AddFinding(const Finding& finding) override { report_.AddFinding(finding); }

  /// Ends the page. The text's `spooled` puts out the rows from the file; it
  /// must be called while the spool lives.
  PageText Finish(const RunSummary& summary) override;

  /// Why the temporary file failed, if it did: the report then lacks rows.
  Status written() const override { return status_; }

 private:
  void Spill();
  void PutSpooled(std::ostream& out);

  static constexpr std::size_t kBufferSize = 1 << 16;

  PageReport report_;
  /// The spool's stdio buffer; it outlives the stream.
  std::unique_ptr<char[]> buffer_;
  std::FILE* spool_ = nullptr;
  Status status_;
};

}  // namespace quorvel::reports
