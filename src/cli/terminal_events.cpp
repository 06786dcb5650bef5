/*
 * Turns a run's events into the counts the status line shows, and sends run notices to the error
 * stream. Each started page gets a CountingPage that adds rows, findings and pending web-link
 * numbers to the shared atomic RunCounts, while Progress stores the pages done. ProgressText reads
 * all of these back as one line of text. Notice decides by kind whether a notice becomes an error,
 * a plain line, a lowercased warning or nothing.
 */
#include "cli/terminal_events.h"

#include <algorithm>

#include "foundation/text_utils.h"

namespace quorvel::cli {

namespace {

/// "5,432".
std::string Grouped(std::int64_t count) {
  std::string digits = std::to_string(count);
  // Inserts a comma every three digits from the right: 12345 becomes "12,345", and the loop stops
  // with 2 digits left.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

/// Counts one page's rows, findings and web links as they come.
class CountingPage final : public run::PageEvents {
 public:
  explicit CountingPage(RunCounts& counts) : counts_(counts) {}

  std::size_t AddRow(const LinkObject& /*object*/) override {
    ++counts_.links;
    // Returns the row's index on this page, counting from 0, while the link count goes to the
    // shared total.
    return rows_++;
  }
  void UpdateRow(std::size_t /*index*/, const LinkObject& /*object*/) override {}
  void AddFinding(const Finding& /*finding*/) override { ++counts_.problems; }
  void SetWebLinksPending(std::size_t pending) override {
    const auto now = static_cast<std::int64_t>(pending);
    // A page's first nonzero count is queued in full, and each later drop counts as answered: with
    // 3, then 2, then 0, web_queued gains 3 and web_answered gains 1 and then 2.
    if (pending_ == 0) {
      counts_.web_queued += now;
    } else if (now < pending_) {
      // Links left unanswered (a cancelled run) count as done with.
      counts_.web_answered += pending_ - now;
    }
    pending_ = now;
  }

 private:
  RunCounts& counts_;
  std::size_t rows_ = 0;
  std::int64_t pending_ = 0;
};

/// A message box's lines joined by single blanks.
std::string OneLine(const std::string& text) {
  std::string line;
  std::size_t start = 0;
  // An empty text still loops once, and start steps past the two-character break, so "a\r\nb"
  // becomes "a b".
  while (start <= text.size()) {
    auto end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (!line.empty()) line += ' ';
    line += text.substr(start, end - start);
    start = end + 2;
  }
  return line;
}

}  // namespace

std::string ProgressText(const RunCounts& counts) {
  const std::int64_t found = counts.pages_found.load();
  const std::int64_t done = counts.pages_done.load();
  // The total shown is never below the pages done.
  std::string text = Grouped(done) + " of " + Grouped(std::max(found, done)) +
                     (counts.all_found.load() ? "" : "+") + " pages, " +
                     Grouped(counts.links.load()) + " links, " + Grouped(counts.problems.load()) +
                     (counts.problems.load() == 1 ? " problem" : " problems");
  if (const std::int64_t queued = counts.web_queued.load(); queued > 0) {
    text += ", web links " + Grouped(counts.web_answered.load()) + " of " + Grouped(queued);
  }
  return text;
}

std::unique_ptr<run::PageEvents> TerminalEvents::StartPage(const run::SitePage& /*page*/) {
  return std::make_unique<CountingPage>(counts_);
}

void TerminalEvents::Progress(std::int64_t pages_done) { counts_.pages_done = pages_done; }

void TerminalEvents::Notice(const RunNotice& notice) {
  switch (notice.kind) {
    case RunNotice::Kind::kLogNotWritten:
      // The log errors have their own lines once the run is over.
      return;
    case RunNotice::Kind::kPageUnreadable:
      err_.Error(notice.text);
      return;
    case RunNotice::Kind::kLocalUseFailed:
    case RunNotice::Kind::kEmptyLinesFailed:
      err_.Line(OneLine(notice.text), true);
      return;
    case RunNotice::Kind::kBannerNotCopied:
    case RunNotice::Kind::kViewerNotStarted: {
      if (quiet_) return;
      // The log was written: a warning in this program's words.
      std::string text = notice.text;
      if (!text.empty()) text[0] = LowerAscii(text[0]);
      err_.Warning(text);
      return;
    }
    case RunNotice::Kind::kReportTemplateMissing:
      if (!quiet_) err_.Line(OneLine(notice.text), false);
      return;
  }
}

}  // namespace quorvel::cli
