#pragma once

#include <ostream>

#include "foundation/user_prompts.h"
#include "reports/report_events.h"

namespace quorvel::cli {

/// The reports of a run, with its notices on the error stream as they come.
class TerminalEvents final : public reports::ReportEvents {
 public:
  /// `prompts` shows the notices as plain lines; `err` takes the ones this
  /// program words itself.
  TerminalEvents(OutputFormat format, std::ostream& out, bool single_page, bool check_web, int jobs,
                 UserPrompts& prompts, std::ostream& err)
      : ReportEvents(format, out, single_page, check_web, jobs), prompts_(prompts), err_(err) {}

  void Notice(const RunNotice& notice) override;

 private:
  UserPrompts& prompts_;
  std::ostream& err_;
};

}  // namespace quorvel::cli
