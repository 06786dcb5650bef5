#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "checker/run_interfaces.h"
#include "foundation/error.h"
#include "run/run_events.h"
#include "run/run_totals.h"

namespace quorvel::reports {

using run::RunSummary;

/// One page's part of a report as text: the writer puts `head`, `body` and
/// `tail` out one after the other. The body is what grows with the page;
/// the head and tail are made once the page's totals are known.
struct PageText {
  std::string head;
  /// Puts out the start of the body that was kept out of memory, if any
  /// (see RowSpool); `body` follows it.
  std::function<void(std::ostream&)> spooled;
  std::string body;
  std::string tail;
};

/// What a page's rows and findings add to one format's report. A part is
/// made and filled on the thread that checks the page, so it shares nothing
/// with the writer that puts it out.
class PagePart {
 public:
  virtual ~PagePart() = default;
  /// Gives the body the room of a text no longer needed, before the first
  /// row: a page's body is as large as its rows, and memory fetched afresh
  /// for every page costs the kernel a page fault per 4 KB.
  void TakeRoom(std::string room) {
    body_ = std::move(room);
    body_.clear();
  }
  /// A row that will not change any more, with the findings about it in the
  /// order they came.
  virtual void AddRow(const LinkObject& /*row*/, std::span<const Finding> /*findings*/) {}
  /// Every finding, row or not, as it comes.
  virtual void AddFinding(const Finding& /*finding*/) {}
  /// Ends the page: the text with its head and tail (by default none).
  virtual PageText Finish(const RunSummary& /*summary*/) { return {{}, {}, std::move(body_), {}}; }

  /// The body made so far; a page too large to keep takes it out as it grows.
  std::string& body() { return body_; }

 protected:
  std::string body_;
};

/// Writes out a page's text: head, body and tail.
void PutPageText(std::ostream& out, const PageText& text);

/// A page's events in a report: they turn the page's rows into its part of
/// the report while the page is checked, and its text is ready when the
/// check is over.
class ReportPage : public run::PageEvents {
 public:
  /// Hands on the rows still waiting and ends the part.
  virtual PageText Finish(const RunSummary& summary) = 0;
  /// Why the page's text lacks rows, if it does.
  virtual Status written() const { return {}; }

  void Checked(const run::PageResult& result) override {
    text_ = Finish(run::SummaryOf(result.page.path, result.outcome));
  }
  /// The text Checked made.
  PageText& text() { return text_; }

 private:
  PageText text_;
};

/// The results view of a page in a report: it hands each row to the report's
/// part once nothing can change the row any more, and keeps no rows of its
/// own, so a page costs its text, not its rows. Rows change until the next
/// one comes, so the last row waits; with web links asked, answers change
/// rows long after, so then every row waits for the end.
class PageReport final : public ReportPage {
 public:
  PageReport(std::unique_ptr<PagePart> part, bool keep_rows);

  std::size_t AddRow(const LinkObject& object) override;
  void UpdateRow(std::size_t index, const LinkObject& object) override;
  void AddFinding(const Finding& finding) override;

  PageText Finish(const RunSummary& summary) override;

  PagePart& part() { return *part_; }

 private:
  void Release();

  std::unique_ptr<PagePart> part_;
  bool keep_rows_;
  /// The rows that may still change, from row number `first_held_` on; the
  /// vector keeps its room between rows.
  std::vector<LinkObject> held_;
  std::size_t held_count_ = 0;
  std::size_t first_held_ = 0;
  /// The findings about waiting rows.
  std::vector<Finding> held_findings_;
};

}  // namespace quorvel::reports
