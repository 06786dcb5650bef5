/*
 * Writes the program's messages to standard error and holds the shared status line off around each
 * write, so a redraw never lands inside a message. StartStatus creates the line once and publishes
 * it through an atomic pointer. StopStatus and Pause read that pointer from any thread.
 */
#include "cli/error_stream.h"

#include "reports/terminal_text.h"

namespace quorvel::cli {

using reports::Paint;
using reports::Painted;

void ErrorStream::StartStatus(StatusLine::Mode mode, std::chrono::milliseconds tick,
                              std::function<std::string()> text, std::function<int()> columns) {
  // A second call keeps the first line. The pointer is stored only after the line exists, so a
  // reader of line_ never sees a half-made one.
  if (owned_line_) return;
  owned_line_ = std::make_unique<StatusLine>(err_, mode, tick, std::move(text), std::move(columns));
  line_.store(owned_line_.get());
}

void ErrorStream::StopStatus() {
  if (StatusLine* line = line_.load()) line->Stop();
}

void ErrorStream::Error(std::string_view text) {
  const StatusLine::Pause pause = Pause();
  err_ << "quorvel-check: " << Painted(text, Paint::kProblem, colour_) << std::endl;
}

void ErrorStream::Warning(std::string_view text) {
  const StatusLine::Pause pause = Pause();
  err_ << "quorvel-check: " << Painted("warning:", Paint::kWarning, colour_) << ' ' << text
       << std::endl;
}

void ErrorStream::Line(std::string_view text, bool problem) {
  const StatusLine::Pause pause = Pause();
  err_ << Painted(text, Paint::kProblem, colour_ && problem) << std::endl;
}

}  // namespace quorvel::cli
