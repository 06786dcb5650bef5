#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/replacing_file.h"
#include "log/log_body.h"
#include "log/report.h"

namespace quorvel {

/// Takes a run's log out of memory as it is made, so a page of any size
/// costs little: plain text goes straight to the log's temporary file; an
/// HTML body waits in an unnamed temporary file until the report template,
/// which names the totals first, can be filled around it.
class LogWriter final {
 public:
  LogWriter(std::string log_file, LogForm form);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  /// Moves the body's text out once it has grown past a small buffer.
  void Drain(LogBody& body);
  /// Writes the plain-text log: the rest of `body`, then CR LF.
  Status FinishPlainText(LogBody& body);
  /// Writes the HTML log: `template_text` filled with `fields` (the
  /// "LogCore" field is the body), then CR LF.
  Status FinishHtml(LogBody& body, std::string_view template_text,
                    const std::vector<TemplateField>& fields);
  /// Leaves the log file as it was.
  void Abandon();

 private:
  ReplacingFile file_;
  LogForm form_;
  std::FILE* spool_ = nullptr;
  bool spool_failed_ = false;
};

}  // namespace quorvel
