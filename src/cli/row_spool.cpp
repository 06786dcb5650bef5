/*
 * Keeps one page's rows for a JSON or TSV report without holding them all in memory. Each new row
 * first flushes the held one as text into a temporary file. WriteReport flushes the last row,
 * copies the file out after the JSON head and records any failure of the file.
 */
#include "cli/row_spool.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "cli/report_text.h"

namespace quorvel::cli {

namespace {

constexpr const char* kSpoolFailed = "the temporary file of the rows failed";

}  // namespace

RowSpool::RowSpool(Form form)
    : form_(form), buffer_(std::make_unique<char[]>(kBufferSize)), spool_(std::tmpfile()) {
  // A failed tmpfile is only recorded here: Flush skips writing once error_ is set, and
  // WriteReport returns it before touching the null stream.
  if (spool_ == nullptr) error_ = Error{kSpoolFailed, std::strerror(errno)};
  // Rows are small: stdio's default buffer would cost a write every few dozen.
  // (Without a buffer of its own, stdio keeps its size.)
  if (spool_ != nullptr) std::setvbuf(spool_, buffer_.get(), _IOFBF, kBufferSize);
}

RowSpool::~RowSpool() {
  if (spool_ != nullptr) std::fclose(spool_);
}

// Flush comes first because last_ still holds the previous row, which the assignment below would
// overwrite before it is written. The returned index is rows_ before the increment.
std::size_t RowSpool::AddRow(const LinkObject& object) {
  Flush();
  if (last_) {
    *last_ = object;
  } else {
    last_ = std::make_unique<LinkObject>(object);
  }
  holding_ = true;
  return rows_++;
}

void RowSpool::UpdateRow(std::size_t index, const LinkObject& object) {
  // Only the held row can change: after three AddRow calls rows_ is 3, so UpdateRow(2) applies,
  // while UpdateRow(1), already in the file, is ignored.
  if (holding_ && index + 1 == rows_) *last_ = object;
}

void RowSpool::SetTotals(std::int64_t warnings, std::int64_t errors) {
  counts_.warnings = warnings;
  counts_.errors = errors;
}

void RowSpool::Flush() {
  if (!holding_) return;
  holding_ = false;
  text_.clear();
  if (form_ == Form::kJson) {
    // rows_ already counts this row, so ", " goes before every row but the first.
    if (rows_ > 1) text_ += ", ";
    AppendObjectJsonText(*last_, text_);
  } else {
    text_ += ValidUtf8(TsvRow(*last_));
    text_ += '\n';
  }
  if (!error_ && std::fwrite(text_.data(), 1, text_.size(), spool_) != text_.size()) {
    error_ = Error{kSpoolFailed, std::strerror(errno)};
  }
}

Status RowSpool::WriteReport(const RunSummary& summary, std::ostream& out) {
  Flush();
  if (error_) return *error_;
  if (form_ == Form::kJson) {
    out << PageJsonHead(counts_, summary);
  }
  std::rewind(spool_);
  std::array<char, 65536> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), spool_)) > 0) {
    out.write(buffer.data(), static_cast<std::streamsize>(got));
  }
  if (std::ferror(spool_)) return Error{kSpoolFailed, std::strerror(errno)};
  if (form_ == Form::kJson) out << "]}\n";
  return {};
}

}  // namespace quorvel::cli
