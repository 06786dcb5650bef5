#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/user_prompts.h"
#include "optimizer/object_entry.h"

namespace quorvel {

/// Where a run shows its rows, counters and progress.
class ResultsView {
 public:
  virtual ~ResultsView() = default;
  /// Adds a row at the end and returns its index.
  virtual std::size_t AddRow(const ObjectEntry& entry) = 0;
  virtual void UpdateRow(std::size_t index, const ObjectEntry& entry) = 0;
  /// The processed-objects counter goes up by one. The view owns the count,
  /// so a second run in the same view goes on counting from where it stood.
  virtual void IncrementProcessedObjects() = 0;
  virtual void SetTotals(std::int64_t warnings, std::int64_t errors) = 0;
  virtual void SetProgress(int percent) = 0;
  /// The run is busy (true) or done (false): the GUI shows the hourglass.
  virtual void SetBusy(bool /*busy*/) {}
};

/// Creates the missing document of a broken link.
class BrokenLinkRepairer {
 public:
  virtual ~BrokenLinkRepairer() = default;
  /// `link` is the lower-cased link after its prefix was stripped, `out_file`
  /// the document it points to. true when the document was written.
  virtual bool Repair(const std::string& page, const std::string& link,
                      const std::string& out_file) = 0;
};

}  // namespace quorvel
