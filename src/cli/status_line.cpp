/*
 * Draws the status on standard error from a background thread that redraws it under the mutex each
 * tick. Stop and Pause take the same mutex, so while a Pause lives no drawing happens and Clear
 * has already erased the line. LineSafeBuffer passes only complete lines through a Pause and
 * records when its last write ended mid-line, so Draw waits for a line end.
 */
#include "cli/status_line.h"

#include <utility>

namespace quorvel::cli {

namespace {

/// `text` cut to `columns` - 1 characters, so the cursor stays on the line;
/// a UTF-8 sequence is never cut in two.
std::string_view CutTo(std::string_view text, int columns) {
  // Widths of 0 or 1 and texts that already fit are kept whole; with 9 columns, "12 of 40 pages"
  // (14 bytes) starts at end 8 and comes back as "12 of 40".
  if (columns <= 1 || text.size() < static_cast<std::size_t>(columns)) return text;
  std::size_t end = static_cast<std::size_t>(columns - 1);
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

// thread_ is the last member declared, so every other member is set up before Run starts on the
// new thread.
StatusLine::StatusLine(std::ostream& err, Mode mode, std::chrono::milliseconds tick,
                       std::function<std::string()> text, std::function<int()> columns)
    : err_(err),
      mode_(mode),
      tick_(tick),
      text_(std::move(text)),
      columns_(std::move(columns)),
      thread_([this] { Run(); }) {}

StatusLine::~StatusLine() { Stop(); }

void StatusLine::Stop() {
  {
    const std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    Clear();
  }
  wake_.notify_all();
  thread_.join();
}

void StatusLine::Run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, tick_, [this] { return stopped_; })) Draw();
}

void StatusLine::Clear() {
  if (mode_ != Mode::kInPlace || shown_.empty()) return;
  err_ << "\r\x1b[K" << std::flush;
  shown_.clear();
}

void StatusLine::Draw() {
  if (mid_line_) return;
  const std::string text = text_();
  if (mode_ == Mode::kPlainLines) {
    err_ << "quorvel-check: " << text << '\n' << std::flush;
    return;
  }
  const std::string_view cut = CutTo(text, columns_ ? columns_() : 0);
  if (cut.empty() || cut == shown_) return;
  err_ << '\r' << cut << "\x1b[K" << std::flush;
  shown_ = cut;
}

StatusLine::Pause::Pause(StatusLine* line) : line_(line) {
  if (line_ == nullptr) return;
  lock_ = std::unique_lock(line_->mutex_);
  line_->Clear();
}

StatusLine::Pause::~Pause() = default;

void StatusLine::Pause::EndedMidLine(bool mid_line) {
  if (line_ != nullptr) line_->mid_line_ = mid_line;
}

LineSafeBuffer::~LineSafeBuffer() { Put(true); }

LineSafeBuffer::int_type LineSafeBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (pending_.back() == '\n') Put(false);
  return c;
}

std::streamsize LineSafeBuffer::xsputn(const char* text, std::streamsize count) {
  const std::string_view added(text, static_cast<std::size_t>(count));
  pending_ += added;
  if (added.find('\n') != std::string_view::npos) Put(false);
  return count;
}

int LineSafeBuffer::sync() {
  Put(true);
  return 0;
}

void LineSafeBuffer::Put(bool all) {
  // With no line end, rfind gives npos and npos + 1 wraps to 0, so nothing goes out until a
  // newline arrives or a full flush is asked.
  const std::size_t end = all ? pending_.size() : pending_.rfind('\n') + 1;
  if (end == 0 || pending_.empty()) return;
  StatusLine::Pause pause(line_);
  target_.sputn(pending_.data(), static_cast<std::streamsize>(end));
  target_.pubsync();
  pause.EndedMidLine(pending_[end - 1] != '\n');
  pending_.erase(0, end);
}

}  // namespace quorvel::cli
