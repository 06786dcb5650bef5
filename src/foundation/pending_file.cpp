/*
 * Writes a file to a place beside its path and puts it there whole. Start makes a nameless file in
 * the target folder, or a ".NAME.quorvel-" temporary when the file system refuses nameless files.
 * Write and Sync fill it, and Replace, PlaceNew or Discard finishes it; an empty temp_ means the
 * file has no name yet. Replace gives a nameless file a temporary name first, because rename needs
 * one, while PlaceNew links a nameless file straight to its path. The destructor calls Discard,
 * which closes the descriptor and unlinks any temporary name.
 */
#include "foundation/pending_file.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "foundation/file_ops.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

// Names tried for a nameless file before giving up; each is taken only by
// a file of the same name made meanwhile.
constexpr int kNameTries = 100;

std::string FolderOrDot(const std::string& path) {
  const std::string folder = FolderOf(path);
  // When FolderOf gives an empty string, the current folder is used instead.
  return folder.empty() ? "." : folder;
}

std::string TempPrefix(const std::string& path) {
  // The temporary lies in the target's own folder, so the later rename or link stays on one file
  // system.
  return FolderOf(path) + "." + FileTitle(path) + ".quorvel-";
}

/// Six letters or digits, as mkstemp would choose them.
std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  // When getrandom gives fewer than six bytes, the bytes come from a counter XOR the process id,
  // each byte shifted 4 bits further, so successive calls still give new suffixes.
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes a counter still finds a free name, only later.
    static unsigned counter = 0;
    const unsigned value = counter++ ^ static_cast<unsigned>(::getpid());
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(value >> (4 * i));
    }
  }
  std::string suffix;
  // sizeof counts the terminating NUL, so the modulus is the 62 letters and digits.
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

/// The errors of a file system (or kernel) that makes no nameless files.
bool NamelessUnsupported(int error) {
  // Only these errors make Start fall back to a named temporary; any other failure of OpenNameless
  // is reported as it is.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

}  // namespace

FileIdentity FileIdentity::Of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

Result<PendingFile> PendingFile::Start(std::string path, mode_t mode) {
  FileOps& ops = CurrentFileOps();
  const std::string folder = FolderOrDot(path);
  int fd = ops.OpenNameless(folder, mode);
  std::string temp;
  if (fd < 0 && NamelessUnsupported(errno)) {
    temp = TempPrefix(path) + "XXXXXX";
    fd = ops.MakeTemp(temp);
  }
  if (fd < 0) return SystemError("cannot create a temporary file in", folder, errno);
  ::fchmod(fd, mode);
  return PendingFile(std::move(path), fd, std::move(temp));
}

// The moved-from object is left with fd -1 and no name, so its destructor closes and unlinks
// nothing.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      temp_(std::exchange(other.temp_, {})) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    // This object's own file is thrown away before it takes over the other's.
    Discard();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    temp_ = std::exchange(other.temp_, {});
  }
  return *this;
}

PendingFile::~PendingFile() { Discard(); }

Status PendingFile::Write(std::string_view text) {
  FileOps& ops = CurrentFileOps();
  while (!text.empty()) {
    // A short write drops the written prefix and retries the rest; EINTR retries without dropping
    // anything.
    const ssize_t written = ops.Write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemError("cannot write", path_, errno);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Status PendingFile::Sync() {
  if (CurrentFileOps().Fsync(fd_) != 0) return SystemError("cannot write", path_, errno);
  return {};
}

Status PendingFile::CloseFile() {
  const int closed = CurrentFileOps().Close(fd_);
  // fd_ is reset even when close fails, so Discard never closes the descriptor a second time.
  fd_ = -1;
  if (closed != 0) return SystemError("cannot write", path_, errno);
  return {};
}

Status PendingFile::NameForRename() {
  FileOps& ops = CurrentFileOps();
  const std::string prefix = TempPrefix(path_);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = prefix + RandomSuffix();
    if (ops.LinkNameless(fd_, name) == 0) {
      temp_ = std::move(name);
      return {};
    }
    // Only EEXIST moves on to another random name; any other error ends the loop and its errno is
    // reported.
    if (errno != EEXIST) break;
  }
  return SystemError("cannot create a temporary file in", FolderOrDot(path_), errno);
}

Status PendingFile::Replace(const FileIdentity* unchanged) {
  Status status;
  // The file gets a name only now, for as short a time as the rename takes.
  if (temp_.empty()) status = NameForRename();
  // Each step runs only while status is ok, so the first failure is the one returned.
  if (status) status = CloseFile();
  if (status && unchanged != nullptr) {
    struct stat now {};
    // The check runs after close and just before the rename, keeping the window short; a file that
    // is gone fails it as well.
    if (::lstat(path_.c_str(), &now) != 0 || !(FileIdentity::Of(now) == *unchanged)) {
      status = Error{"cannot replace " + path_,
                     "another program changed it since it was read, so it was left as it is"};
    }
  }
  if (status && CurrentFileOps().Rename(temp_, path_) != 0) {
    status = SystemError("cannot replace", path_, errno);
  }
  if (!status) {
    Discard();
    return status;
  }
  // After the rename the temporary name is path_ itself, so clearing it keeps Discard from
  // unlinking the new file.
  temp_.clear();
  return {};
}

Status PendingFile::PlaceNew() {
  FileOps& ops = CurrentFileOps();
  if (temp_.empty()) {
    // The link fails with EEXIST when anything stands at path_, so another writer's file is never
    // replaced.
    if (ops.LinkNameless(fd_, path_) != 0) {
      const Error error = SystemError("cannot create", path_, errno);
      Discard();
      return error;
    }
    if (Status closed = CloseFile(); !closed) {
      // A close failure after linking unlinks path_ again, with errno restored so the error still
      // reports the close.
      const int saved = errno;
      ops.Unlink(path_);
      errno = saved;
      return closed;
    }
    return {};
  }
  Status status = CloseFile();
  // link(2), unlike rename, never replaces what it finds.
  if (status && ops.Link(temp_, path_) != 0) status = SystemError("cannot create", path_, errno);
  // Discard unlinks only the temporary name; the second link at path_ stays as the file's one
  // name.
  Discard();
  return status;
}

void PendingFile::Discard() {
  FileOps& ops = CurrentFileOps();
  // errno is saved so callers still see the failing call's errno after the cleanup's own calls.
  const int saved = errno;
  if (fd_ >= 0) {
    ops.Close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ops.Unlink(temp_);
    temp_.clear();
  }
  errno = saved;
}

}  // namespace quorvel
