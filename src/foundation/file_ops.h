#pragma once

#include <sys/types.h>

#include <string>

namespace quorvel {

/// The file operations behind every write of a page, a log or a repaired
/// document. Each returns what the system call returns and leaves the reason
/// in errno, so a test can put a failing implementation in place and check
/// that every failure leaves the files as they were.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  /// mkstemp: `pattern` ends in "XXXXXX" and receives the name made.
  virtual int MakeTemp(std::string& pattern) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
};

/// The system's own calls.
class SystemFileOps final : public FileOps {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeTemp(std::string& pattern) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
};

/// The operations in use: the system's, unless a ScopedFileOps is alive.
FileOps& CurrentFileOps();

/// Puts `ops` in place of the current operations for its lifetime.
class ScopedFileOps final {
 public:
  explicit ScopedFileOps(FileOps& ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

}  // namespace quorvel
