/*
 * Keeps one page's rows out of memory. Each AddRow lets the inner PageReport add the row, then
 * moves the text its part has gathered into a tmpfile. Finish returns the report's closing text
 * with a callback that flushes, rewinds and copies that file to a stream, so the callback must run
 * before the spool is destroyed. The first failure to make, write, flush or read the file is kept
 * in status_; later writes and the copy-out are then skipped.
 */
#include "reports/row_spool.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace quorvel::reports {

namespace {

Error SpoolError(const char* what) {
  return Error{std::string(what) + " the temporary file of the rows", std::strerror(errno)};
}

}  // namespace

RowSpool::RowSpool(std::unique_ptr<PagePart> part)
    : report_(std::move(part), false),
      buffer_(std::make_unique<char[]>(kBufferSize)),
      spool_(std::tmpfile()) {
  // With no file, every later fwrite and the copy-out are skipped, so the null stream is never
  // touched.
  if (spool_ == nullptr) {
    status_ = SpoolError("cannot make");
    return;
  }
  // Rows are small: stdio's default buffer would cost a write every few dozen.
  // (Without a buffer of its own, stdio keeps its size.)
  std::setvbuf(spool_, buffer_.get(), _IOFBF, kBufferSize);
}

RowSpool::~RowSpool() {
  if (spool_ != nullptr) std::fclose(spool_);
}

std::size_t RowSpool::AddRow(const LinkObject& object) {
  const std::size_t index = report_.AddRow(object);
  Spill();
  return index;
}

void RowSpool::UpdateRow(std::size_t index, const LinkObject& object) {
  report_.UpdateRow(index, object);
}

void RowSpool::Spill() {
  std::string& body = report_.part().body();
  // The body is cleared even when the write is skipped, so memory stays small after a failure.
  if (body.empty()) return;
  if (status_ && std::fwrite(body.data(), 1, body.size(), spool_) != body.size()) {
    status_ = SpoolError("cannot write");
  }
  body.clear();
}

void RowSpool::PutSpooled(std::ostream& out) {
  if (!status_) return;
  if (std::fflush(spool_) != 0) {
    status_ = SpoolError("cannot write");
    return;
  }
  std::rewind(spool_);
  std::array<char, 65536> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), spool_)) > 0) {
    out.write(buffer.data(), static_cast<std::streamsize>(got));
  }
  if (std::ferror(spool_)) status_ = SpoolError("cannot read");
}

PageText RowSpool::Finish(const RunSummary& summary) {
  PageText text = report_.Finish(summary);
  text.spooled = [this](std::ostream& out) { PutSpooled(out); };
  return text;
}

}  // namespace quorvel::reports
