#include "optimizer/page_rewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

/// Creates a file that did not exist before, trying "<base>", "<base>.1", ...
/// so that no file of the temporary name is ever overwritten.
int CreateFreshFile(const std::string& base, std::string* created) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = attempt == 0 ? base : base + "." + std::to_string(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      *created = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
}

}  // namespace

std::string_view PageLineEnd(std::string_view contents) {
  const auto lf = contents.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return lf > 0 && contents[lf - 1] == '\r' ? "\r\n" : "\n";
}

bool ReplacePage(const std::string& page, std::string_view contents,
                 const std::string& staging_folder, std::string* err) {
  const std::string page_folder = FolderOf(page);
  const std::string temp_name = SplitAtDot(FileTitle(page)) + ".tmp";

  std::string staged;
  if (!staging_folder.empty() && !SameFolder(staging_folder, page_folder) &&
      IsWritableFolder(staging_folder)) {
    std::string staging = staging_folder;
    AddTrailingSlash(staging);
    const int staged_fd = CreateFreshFile(staging + temp_name, &staged);
    if (staged_fd >= 0) {
      const bool written = WriteAll(staged_fd, contents);
      ::close(staged_fd);
      if (!written) {
        ::unlink(staged.c_str());
        staged.clear();
      }
    }
  }

  struct stat page_stat {};
  const bool have_mode = ::stat(page.c_str(), &page_stat) == 0;

  std::string temp;
  const int fd = CreateFreshFile(page_folder + temp_name, &temp);
  bool ok = fd >= 0;
  if (!ok)
    *err =
        SystemError("cannot create a temporary file in", page_folder.empty() ? "." : page_folder);
  if (ok && !WriteAll(fd, contents)) {
    *err = SystemError("cannot write", temp);
    ok = false;
  }
  if (ok && have_mode) ::fchmod(fd, page_stat.st_mode & 07777);
  if (ok && ::fsync(fd) != 0) {
    *err = SystemError("cannot flush", temp);
    ok = false;
  }
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    *err = SystemError("cannot close", temp);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), page.c_str()) != 0) {
    *err = SystemError("cannot replace", page);
    ok = false;
  }
  if (!ok && fd >= 0) ::unlink(temp.c_str());
  if (!staged.empty()) ::unlink(staged.c_str());
  return ok;
}

bool EraseEmptyLines(const std::string& page, const std::string& staging_folder) {
  if (!FileExists(page)) return false;
  std::string contents;
  std::string err;
  if (!ReadFile(page, &contents, &err)) return false;

  const std::string_view line_end = PageLineEnd(contents);
  std::string kept;
  kept.reserve(contents.size() + 2);
  ForEachLine(contents, [&](const TextLine& line) {
    if (line.text.empty()) return;
    kept += line.text;
    kept += line.ending.empty() ? line_end : line.ending;
  });
  return ReplacePage(page, kept, staging_folder, &err);
}

}  // namespace quorvel
