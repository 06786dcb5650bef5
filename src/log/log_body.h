#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

enum class LogForm { kPlainText, kHtml };

/// How much a finding weighs: warnings and errors are counted apart.
enum class Severity : int { kWarning = 0, kError = 1 };

/// Line number as the log shows it: at least two digits, then ": ".
std::string LineNumberPrefix(std::int64_t n);

/// HTML form of a line entry without its line end; empty for an empty line.
std::string HtmlLineEntry(std::int64_t n, std::string_view line);

/// The body of a run's log: a numbered copy of every line with the findings
/// about it, in plain text or HTML. Entries are only ever appended.
class LogBody final {
 public:
  explicit LogBody(LogForm form) : form_(form) {}

  LogForm form() const { return form_; }
  const std::string& text() const { return text_; }
  std::string Take() { return std::move(text_); }
  /// Forgets the text so far, once it has been written out.
  void Clear() { text_.clear(); }

  void Append(std::string_view text) { text_ += text; }
  /// Makes room for `bytes` in all, so a long log grows without copies.
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }
  void AppendLine(std::int64_t n, std::string_view line);
  /// `message` starts with ": " and is already in the body's form.
  /// The `count`th warning or error of the run, about line `n`.
  void AppendFinding(Severity severity, std::int64_t count, std::int64_t n,
                     std::string_view message);
  void AppendRepairOutcome(std::string_view outcome);
  void AppendLayoutFinding(std::string_view finding);
  /// A paragraph about the run as a whole, already in the body's form.
  void AppendNote(std::string_view note) { AppendRepairOutcome(note); }

 private:
  LogForm form_;
  std::string text_;
};

}  // namespace quorvel
