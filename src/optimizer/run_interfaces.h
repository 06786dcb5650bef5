#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "optimizer/link_object.h"

namespace quorvel {

/// Where a run shows its rows, counters and progress as it goes.
class ResultsView {
 public:
  virtual ~ResultsView() = default;
  /// Adds a row at the end and returns its index.
  virtual std::size_t AddRow(const LinkObject& object) = 0;
  virtual void UpdateRow(std::size_t index, const LinkObject& object) = 0;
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
  /// `link` is the link as written on `page` (lower case, with its '#' or
  /// '?' part), `out_file` the resolved document it points to, and
  /// `confine_folder` the folder tree every write must stay in. true when
  /// the document was written.
  virtual bool Repair(const std::string& page, const std::string& link, const std::string& out_file,
                      const std::string& confine_folder) = 0;
};

}  // namespace quorvel
