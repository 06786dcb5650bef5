#pragma once

#include <optional>
#include <string>

#include "foundation/error.h"

namespace quorvel {

/// The program older settings name for showing logs and editing templates,
/// and the engine's viewer when none is chosen. It is rarely on PATH here:
/// SystemShell then hands the file to the desktop.
inline constexpr const char* kDefaultViewer = "notepad.exe";

/// The desktop's opener, which hands a file to the application the user
/// chose for its type: the viewer and template editor of a fresh start.
inline constexpr const char* kDesktopOpener = "xdg-open";

/// Starts programs and opens documents on the desktop.
class Shell {
 public:
  virtual ~Shell() = default;
  /// Starts `program` with `argument` (one argument, passed whole; none when
  /// empty) in `working_folder`, without waiting for it to end. Fails, saying
  /// why, when the program cannot be started.
  virtual Status Open(const std::string& program, const std::string& argument,
                      const std::string& working_folder) = 0;
};

/// Runs programs found on PATH (or named by a path), detached, with the
/// standard streams on /dev/null. When `program` is not found: one named
/// kDefaultViewer (with or without ".exe", any case) opens the argument with
/// the desktop's opener instead; any other, given no
/// argument, is itself opened that way, as documents and addresses such as
/// "mailto:..." are; otherwise nothing is started and Open fails.
class SystemShell final : public Shell {
 public:
  Status Open(const std::string& program, const std::string& argument,
              const std::string& working_folder) override;
};

/// The executable file `program` names: a path (matched as lookups match
/// it), or a name found on PATH. nullopt when there is none.
std::optional<std::string> FindProgram(const std::string& program);

}  // namespace quorvel
