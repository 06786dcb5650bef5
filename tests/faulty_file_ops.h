#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_ops.h"

namespace quorvel::testing {

/// File operations that pass every call to the system except one kind,
/// which fails with a chosen errno; every call is recorded.
class FaultyFileOps final : public FileOps {
 public:
  /// kMakeTemp fails every way of making a temporary file; kOpenNameless
  /// only the nameless one, as on a file system without O_TMPFILE, so the
  /// named way is tried next. kLink fails both kinds of link.
  enum class Op {
    kNone,
    kMakeTemp,
    kOpenNameless,
    kWrite,
    kFsync,
    kClose,
    kLink,
    kRename,
    kUnlink
  };

  FaultyFileOps() = default;
  FaultyFileOps(Op failing, int error) : failing_(failing), error_(error) {}

  int MakeTemp(std::string& pattern) override {
    return Fails(Op::kMakeTemp) ? -1 : system_.MakeTemp(pattern);
  }
  int OpenNameless(const std::string& folder, mode_t mode) override {
    // Making the temporary file fails whichever way it is made.
    const Op op = failing_ == Op::kMakeTemp ? Op::kMakeTemp : Op::kOpenNameless;
    if (Fails(op)) return -1;
    if (!nameless) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return system_.OpenNameless(folder, mode);
  }
  int LinkNameless(int fd, const std::string& path) override {
    return Fails(Op::kLink) ? -1 : system_.LinkNameless(fd, path);
  }
  int Link(const std::string& from, const std::string& to) override {
    return Fails(Op::kLink) ? -1 : system_.Link(from, to);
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
  /// False plays a file system without nameless files (O_TMPFILE).
  bool nameless = true;
  /// Runs before each call is made, as another program could act then.
  std::function<void(Op)> before;

 private:
  bool Fails(Op op) {
    calls.push_back(op);
    if (before) before(op);
    if (op != failing_) return false;
    errno = error_;
    return true;
  }

  Op failing_ = Op::kNone;
  int error_ = 0;
  SystemFileOps system_;
};

}  // namespace quorvel::testing
