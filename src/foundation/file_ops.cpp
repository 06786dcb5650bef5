/*
 * Each SystemFileOps method forwards its FileOps call to the matching system call. A single
 * file-wide pointer selects the operations in use. ScopedFileOps swaps that pointer in and
 * restores the one it replaced, so scopes must end in reverse order of creation; CurrentFileOps
 * falls back to a function-local SystemFileOps while the pointer is null.
 */
#include "foundation/file_ops.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quorvel {
namespace {

FileOps* current = nullptr;

}  // namespace

// mkostemp overwrites the trailing XXXXXX of `pattern` in place through data(); O_CLOEXEC keeps
// the descriptor out of child processes.
int SystemFileOps::MakeTemp(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

int SystemFileOps::OpenNameless(const std::string& folder, mode_t mode) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int SystemFileOps::LinkNameless(int fd, const std::string& path) {
  // Linking the descriptor itself (AT_EMPTY_PATH) takes a privilege; its
  // name under /proc does not.
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // Only a missing /proc name falls back to AT_EMPTY_PATH; any other failure returns -1 with errno
  // kept.
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

int SystemFileOps::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

ssize_t SystemFileOps::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

int SystemFileOps::Fsync(int fd) { return ::fsync(fd); }

int SystemFileOps::Close(int fd) { return ::close(fd); }

int SystemFileOps::Rename(const std::string& from, const std::string& to) {
  // std::rename replaces an existing `to`, unlike Link, which needs `to` absent.
  return std::rename(from.c_str(), to.c_str());
}

int SystemFileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& CurrentFileOps() {
  static SystemFileOps system;
  return current != nullptr ? *current : system;
}

// previous_ holds the replaced pointer so the destructor can put it back.
ScopedFileOps::ScopedFileOps(FileOps& ops) : previous_(current) { current = &ops; }

ScopedFileOps::~ScopedFileOps() { current = previous_; }

}  // namespace quorvel
