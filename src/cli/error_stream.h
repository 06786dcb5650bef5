#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/status_line.h"

namespace quorvel::cli {

/// Standard error as this program writes to it: its messages, the questions
/// of a repair and, while a run goes on, the status line, which never mix.
class ErrorStream final {
 public:
  /// `colour` paints errors red and the word "warning" yellow.
  ErrorStream(std::ostream& err, bool colour) : err_(err), colour_(colour) {}

  /// Shows a status line until StopStatus (see StatusLine).
  void StartStatus(StatusLine::Mode mode, std::chrono::milliseconds tick,
                   std::function<std::string()> text, std::function<int()> columns);
  /// Clears the status line for good; any thread may call it, more than once.
  void StopStatus();
  /// The status line, once one was started; for output to the same terminal.
  StatusLine* status_line() { return line_.load(); }

  /// Holds the status line off while the caller writes to stream().
  StatusLine::Pause Pause() { return StatusLine::Pause(line_.load()); }
  std::ostream& stream() { return err_; }

  /// "quorvel-check: TEXT", painted as an error.
  void Error(std::string_view text);
  /// "quorvel-check: warning: TEXT".
  void Warning(std::string_view text);
  /// TEXT as a line of its own, painted as an error when `problem`.
  void Line(std::string_view text, bool problem);

 private:
  std::ostream& err_;
  bool colour_;
  /// Made once, and kept until the end: threads may still hold a Pause of
  /// it. The signal's thread may stop it while the run starts it.
  std::unique_ptr<StatusLine> owned_line_;
  std::atomic<StatusLine*> line_{nullptr};
};

}  // namespace quorvel::cli
