#include "foundation/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/file_ops.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

// Small pages' logs are written in one go; a large one costs this much memory.
constexpr std::size_t kBufferBytes = 128 * 1024;

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() { Abandon(); }

Status ReplacingFile::Open() {
  if (fd_ >= 0) return {};
  if (failed_) return error_;
  FileOps& ops = CurrentFileOps();
  const std::string folder = FolderOf(path_);
  temp_ = folder + "." + FileTitle(path_) + ".quorvel-XXXXXX";
  fd_ = ops.MakeTemp(temp_);
  if (fd_ < 0) {
    error_ = SystemError("cannot create a temporary file in", folder.empty() ? "." : folder, errno);
    failed_ = true;
    temp_.clear();
    return error_;
  }
  // The umask is read once: reading it costs a read of /proc, which takes
  // the process's memory lock, and a site run makes a file for every page.
  static const mode_t mode = NewFileMode();
  ::fchmod(fd_, mode);
  return {};
}

void ReplacingFile::Flush() {
  if (buffer_.empty() || !Open()) return;
  FileOps& ops = CurrentFileOps();
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t written = ops.Write(fd_, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = SystemError("cannot write", path_, errno);
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

void ReplacingFile::Write(std::string_view text) {
  if (failed_ || done_) return;
  if (buffer_.size() + text.size() <= kBufferBytes) {
    buffer_ += text;
    return;
  }
  Flush();
  if (failed_) return;
  if (text.size() >= kBufferBytes) {
    buffer_ = text;
    Flush();
    std::string().swap(buffer_);
  } else {
    buffer_ += text;
  }
}

Status ReplacingFile::Commit() {
  if (done_) return Error{"the file " + path_ + " was already closed", {}};
  // An empty file is made all the same.
  if (Status opened = Open(); !opened) {
    Abandon();
    return opened;
  }
  Flush();
  FileOps& ops = CurrentFileOps();
  if (fd_ >= 0) {
    if (ops.Close(fd_) != 0 && !failed_) {
      error_ = SystemError("cannot write", path_, errno);
      failed_ = true;
    }
    fd_ = -1;
  }
  if (!failed_ && ops.Rename(temp_, path_) != 0) {
    error_ = SystemError("cannot replace", path_, errno);
    failed_ = true;
  }
  if (!failed_) {
    temp_.clear();
    done_ = true;
    return {};
  }
  Abandon();
  return error_;
}

void ReplacingFile::Abandon() {
  done_ = true;
  std::string().swap(buffer_);
  FileOps& ops = CurrentFileOps();
  if (fd_ >= 0) {
    ops.Close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    const int saved = errno;
    ops.Unlink(temp_);
    errno = saved;
    temp_.clear();
  }
}

}  // namespace quorvel
