#include "foundation/replacing_file.h"

#include "foundation/safe_files.h"

namespace quorvel {
namespace {

// Small pages' logs are written in one go; a large one costs this much memory.
constexpr std::size_t kBufferBytes = 128 * 1024;

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() { Abandon(); }

Status ReplacingFile::Open() {
  if (file_) return {};
  if (failed_) return error_;
  // The umask is read once: reading it costs a read of /proc, which takes
  // the process's memory lock, and a site run makes a file for every page.
  static const mode_t mode = NewFileMode();
  Result<PendingFile> started = PendingFile::Start(path_, mode);
  if (!started) {
    error_ = started.error();
    failed_ = true;
    return error_;
  }
  file_.emplace(std::move(started).value());
  return {};
}

void ReplacingFile::Flush() {
  if (buffer_.empty() || !Open()) return;
  if (Status written = file_->Write(buffer_); !written) {
    error_ = written.error();
    failed_ = true;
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
  if (!failed_) {
    if (Status replaced = file_->Replace(); !replaced) {
      error_ = replaced.error();
      failed_ = true;
    }
  }
  if (!failed_) {
    file_.reset();
    done_ = true;
    return {};
  }
  Abandon();
  return error_;
}

void ReplacingFile::Abandon() {
  done_ = true;
  std::string().swap(buffer_);
  file_.reset();
}

}  // namespace quorvel
