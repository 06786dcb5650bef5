#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "foundation/error.h"
#include "foundation/replacing_file.h"

namespace quorvel::reports {

/// A report written to a file that takes its name only once the report is
/// whole: until Commit, whatever stood under the name stays, and the file
/// being written (beside it, see ReplacingFile) is removed when this is
/// destroyed uncommitted, as when a run is interrupted.
class ReportFile final {
 public:
  /// Fails at once, saying why, when nothing can be written at `path`: its
  /// folder is missing, is no folder or cannot be written, or the path is a
  /// folder.
  static Result<std::unique_ptr<ReportFile>> Open(const std::string& path);

  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  const std::string& path() const { return file_.path(); }
  std::ostream& stream() { return stream_; }
  /// Puts the whole report in place under its name.
  Status Commit();

 private:
  /// Hands what the stream writes to the file.
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(ReplacingFile& file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

   private:
    ReplacingFile& file_;
  };

  explicit ReportFile(const std::string& path);

  ReplacingFile file_;
  Buffer buffer_;
  std::ostream stream_;
};

}  // namespace quorvel::reports
