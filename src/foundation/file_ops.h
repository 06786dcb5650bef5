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
  /// mkstemp: `pattern` ends in "XXXXXX" and receives the name made.
  virtual int MakeTemp(std::string& pattern) = 0;
  /// open(O_TMPFILE): a file in `folder` that has no name until it is
  /// linked, so a killed process leaves nothing behind.
  virtual int OpenNameless(const std::string& folder, mode_t mode) = 0;
  /// linkat of an OpenNameless file: gives it the name `path`, which must
  /// not exist.
  virtual int LinkNameless(int fd, const std::string& path) = 0;
  /// link(2): `to` must not exist.
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
};

/// The system's own calls.
class SystemFileOps final : public FileOps {
 public:
  int MakeTemp(std::string& pattern) override;
  int OpenNameless(const std::string& folder, mode_t mode) override;
  int LinkNameless(int fd, const std::string& path) override;
  int Link(const std::string& from, const std::string& to) override;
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
