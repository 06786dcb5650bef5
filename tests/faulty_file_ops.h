#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/file_ops.h"

namespace quorvel::testing {

/// File operations that pass every call to the system except one kind,
/// which fails with a chosen errno; every call is recorded.
class FaultyFileOps final : public FileOps {
 public:
  enum class Op { kNone, kOpen, kMakeTemp, kWrite, kFsync, kClose, kRename, kUnlink };

  FaultyFileOps() = default;
  FaultyFileOps(Op failing, int error) : failing_(failing), error_(error) {}

  int Open(const std::string& path, int flags, mode_t mode) override {
    return Fails(Op::kOpen) ? -1 : system_.Open(path, flags, mode);
  }
  int MakeTemp(std::string& pattern) override {
    return Fails(Op::kMakeTemp) ? -1 : system_.MakeTemp(pattern);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Fails(Op::kWrite) ? -1 : system_.Write(fd, data, size);
  }
  int Fsync(int fd) override { return Fails(Op::kFsync) ? -1 : system_.Fsync(fd); }
  int Close(int fd) override {
    // The descriptor goes either way, as close(2) lets it go on EIO.
    const int closed = system_.Close(fd);
    return Fails(Op::kClose) ? -1 : closed;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails(Op::kRename) ? -1 : system_.Rename(from, to);
  }
  int Unlink(const std::string& path) override {
    return Fails(Op::kUnlink) ? -1 : system_.Unlink(path);
  }

  std::vector<Op> calls;

 private:
  bool Fails(Op op) {
    calls.push_back(op);
    if (op != failing_) return false;
    errno = error_;
    return true;
  }

  Op failing_ = Op::kNone;
  int error_ = 0;
  SystemFileOps system_;
};

}  // namespace quorvel::testing
