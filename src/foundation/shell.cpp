#include "foundation/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (IsExecutableFile(program)) return program;
    std::optional<std::string> found = ResolveExisting(program);
    if (found && IsExecutableFile(*found)) return found;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string_view search = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const auto colon = search.find(':');
    const std::string_view folder = search.substr(0, colon);
    // An empty PATH entry stands for the current folder.
    std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
    candidate += '/';
    candidate += program;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    search.remove_prefix(colon + 1);
  }
}

namespace {

/// The default viewer, named with or without its ".exe".
bool IsDefaultViewer(const std::string& program) {
  const std::string name = FileTitle(program);
  return EqualsIgnoreCaseAscii(name, kDefaultViewer) ||
         EqualsIgnoreCaseAscii(name + ".exe", kDefaultViewer);
}

// Forks twice so the program is adopted by init: nobody has to wait for it
// and no zombie is left when the caller never looks back. A pipe closed on
// exec tells whether the program started.
Status Spawn(const std::vector<std::string>& args, const std::string& working_folder) {
  // Everything the child needs is built before fork; after it, only
  // async-signal-safe calls are allowed.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const char* folder = working_folder.empty() ? nullptr : working_folder.c_str();
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) return SystemError("cannot start", args[0], errno);

  const pid_t child = ::fork();
  if (child < 0) {
    const int code = errno;
    ::close(started[0]);
    ::close(started[1]);
    return SystemError("cannot start", args[0], code);
  }
  if (child == 0) {
    ::close(started[0]);
    if (::fork() == 0) {
      ::setsid();
      if (folder != nullptr && ::chdir(folder) != 0) {
        // A missing working folder does not stop the program from starting.
      }
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) ::close(null);
      }
      ::execv(argv[0], argv.data());
      const int code = errno;
      if (::write(started[1], &code, sizeof code) < 0) {
        // Nobody is left to tell.
      }
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::close(started[1]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t got = 0;
  while ((got = ::read(started[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  if (got == static_cast<ssize_t>(sizeof code)) return SystemError("cannot start", args[0], code);
  return {};
}

}  // namespace

Status SystemShell::Open(const std::string& program, const std::string& argument,
                         const std::string& working_folder) {
  if (std::optional<std::string> found = FindProgram(program)) {
    std::vector<std::string> args{*found};
    if (!argument.empty()) args.push_back(argument);
    return Spawn(args, working_folder);
  }
  // Otherwise the desktop opens something itself: the document meant for
  // Notepad, or a document or address such as "mailto:..." given alone.
  const std::string target = IsDefaultViewer(program) ? argument : argument.empty() ? program : "";
  if (target.empty()) {
    return Error{"cannot start " + program, "no such program on PATH"};
  }
  if (std::optional<std::string> opener = FindProgram(kDesktopOpener)) {
    return Spawn({*opener, target}, working_folder);
  }
  return Error{"cannot open " + target, std::string(kDesktopOpener) + " is not on PATH"};
}

}  // namespace quorvel
