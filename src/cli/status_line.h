#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>

namespace quorvel::cli {

/// A run's status, shown as it goes on standard error: on a terminal one
/// line redrawn in place whenever it changed, at most once per tick; where
/// no terminal reads it, a plain line per tick. Whatever else writes to the
/// terminal meanwhile does so through a Pause, so the line never mixes with
/// it.
class StatusLine final {
 public:
  enum class Mode { kInPlace, kPlainLines };

  /// Shows `text()` on `err` every `tick`, from a thread of its own;
  /// `columns` gives the terminal's width (0: unknown), which the line is
  /// cut to so it never wraps.
  StatusLine(std::ostream& err, Mode mode, std::chrono::milliseconds tick,
             std::function<std::string()> text, std::function<int()> columns);
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  /// Stops showing the line and clears it from the terminal; at once.
  void Stop();

  /// Holds the line off the terminal while it lives: it is cleared first and
  /// drawn again on a later tick.
  class Pause final {
   public:
    explicit Pause(StatusLine* line);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
    /// What was written ended inside a line: the status waits until a
    /// later write ends it.
    void EndedMidLine(bool mid_line);

   private:
    StatusLine* line_;
    std::unique_lock<std::mutex> lock_;
  };

 private:
  void Run();
  /// With the mutex held.
  void Clear();
  void Draw();

  std::ostream& err_;
  Mode mode_;
  std::chrono::milliseconds tick_;
  std::function<std::string()> text_;
  std::function<int()> columns_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  /// What the terminal shows now; empty when the line is cleared.
  std::string shown_;
  bool mid_line_ = false;
  std::thread thread_;
};

/// A stream buffer that hands whole lines on to `target` in a Pause of
/// `line` (none: at once), so output on the terminal the status line is on
/// never lands in the middle of it.
class LineSafeBuffer final : public std::streambuf {
 public:
  LineSafeBuffer(std::streambuf& target, StatusLine* line) : target_(target), line_(line) {}
  ~LineSafeBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  /// Writes out the pending text up to its last line end, or all of it.
  void Put(bool all);

  std::streambuf& target_;
  StatusLine* line_;
  std::string pending_;
};

}  // namespace quorvel::cli
