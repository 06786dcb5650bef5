#include "foundation/file_ops.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace quorvel {
namespace {

FileOps* current = nullptr;

}  // namespace

int SystemFileOps::Open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int SystemFileOps::MakeTemp(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

ssize_t SystemFileOps::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

int SystemFileOps::Fsync(int fd) { return ::fsync(fd); }

int SystemFileOps::Close(int fd) { return ::close(fd); }

int SystemFileOps::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int SystemFileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& CurrentFileOps() {
  static SystemFileOps system;
  return current != nullptr ? *current : system;
}

ScopedFileOps::ScopedFileOps(FileOps& ops) : previous_(current) { current = &ops; }

ScopedFileOps::~ScopedFileOps() { current = previous_; }

}  // namespace quorvel
