/*
 * Opens a report file only after checking that its folder can take it. It then sends the stream's
 * output, without its own buffering, into a ReplacingFile, which Commit puts in place under the
 * report's name.
 */
#include "reports/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/text_utils.h"

namespace quorvel::reports {

Result<std::unique_ptr<ReportFile>> ReportFile::Open(const std::string& path) {
  // Told now, not after a run that may take minutes.
  const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return SystemError("cannot write", path, errno);
  if (!S_ISDIR(info.st_mode)) return SystemError("cannot write", path, ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return SystemError("cannot write", path, errno);
  // A path that already exists as a folder is refused; a missing path or an existing file is
  // accepted.
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return SystemError("cannot write", path, EISDIR);
  }
  return std::unique_ptr<ReportFile>(new ReportFile(path));
}

ReportFile::ReportFile(const std::string& path) : file_(path), buffer_(file_), stream_(&buffer_) {}

Status ReportFile::Commit() {
  // Flushes the stream before the file is committed.
  stream_.flush();
  return file_.Commit();
}

ReportFile::Buffer::int_type ReportFile::Buffer::overflow(int_type c) {
  // An eof passed to overflow writes nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  file_.Write(std::string_view(&byte, 1));
  return c;
}

std::streamsize ReportFile::Buffer::xsputn(const char* text, std::streamsize count) {
  // The whole count is reported as written.
  file_.Write(std::string_view(text, static_cast<std::size_t>(count)));
  return count;
}

}  // namespace quorvel::reports
