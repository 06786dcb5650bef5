/*
 * LogWriter streams a run's log into a ReplacingFile. Drain is called as the body grows, a Finish
 * method writes the rest and commits, and Abandon keeps the old file instead. Plain text goes
 * straight into the file. HTML text is spooled to a tmpfile instead, because the template text
 * before the body has to be written first. FinishHtml copies the spool back wherever the "LogCore"
 * field appears.
 */
#include "log/log_writer.h"

namespace quorvel {
namespace {

constexpr std::size_t kDrainBytes = 64 * 1024;
constexpr std::string_view kBodyKey = "LogCore";

}  // namespace

LogWriter::LogWriter(std::string log_file, LogForm form)
    : file_(std::move(log_file)), form_(form) {}

LogWriter::~LogWriter() {
  if (spool_ != nullptr) std::fclose(spool_);
}

void LogWriter::Drain(LogBody& body) {
  // Bodies under 64 KiB stay in memory, so calling Drain after every line costs only a size check.
  if (body.text().size() < kDrainBytes) return;
  if (form_ == LogForm::kPlainText) {
    file_.Write(body.text());
    body.Clear();
    return;
  }
  // Without a spool the body stays in memory, as it always could.
  if (spool_failed_) return;
  if (spool_ == nullptr) spool_ = std::tmpfile();
  // A failed tmpfile or a short write marks the spool failed for good. Text already spooled stays
  // there, and later text stays in the body, so at finish the order is still spool first, then
  // body.
  if (spool_ == nullptr ||
      std::fwrite(body.text().data(), 1, body.text().size(), spool_) != body.text().size()) {
    spool_failed_ = true;
    return;
  }
  body.Clear();
}

Status LogWriter::FinishPlainText(LogBody& body) {
  file_.Write(body.text());
  file_.Write("\r\n");
  body.Clear();
  return file_.Commit();
}

Status LogWriter::FinishHtml(LogBody& body, std::string_view template_text,
                             const std::vector<TemplateField>& fields) {
  std::vector<std::string_view> keys;
  keys.reserve(fields.size());
  for (const TemplateField& field : fields) keys.push_back(field.key);
  bool spool_lost = false;
  const auto put_value = [&](std::size_t i) {
    if (fields[i].key != kBodyKey) {
      file_.Write(fields[i].value);
      return;
    }
    if (spool_ != nullptr) {
      // Rewinding gives each repeated LogCore placeholder the whole spooled text, followed by the
      // in-memory rest.
      std::rewind(spool_);
      char buffer[64 * 1024];
      std::size_t got = 0;
      while ((got = std::fread(buffer, 1, sizeof buffer, spool_)) > 0) {
        file_.Write(std::string_view(buffer, got));
      }
      if (std::ferror(spool_)) spool_lost = true;
    }
    file_.Write(body.text());
  };
  FillTemplateTo(
      template_text, keys, [this](std::string_view text) { file_.Write(text); }, put_value);
  file_.Write("\r\n");
  body.Clear();
  // On a read error the new file is dropped rather than committing a log that is missing part of
  // its body.
  if (spool_lost) {
    file_.Abandon();
    return Error{"cannot read back the log's body for " + file_.path(), {}};
  }
  return file_.Commit();
}

void LogWriter::Abandon() { file_.Abandon(); }

}  // namespace quorvel
