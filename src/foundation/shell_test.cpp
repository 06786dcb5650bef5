/*
 * Tests FindProgram and SystemShell::Open with small shell scripts written into a temporary
 * folder. Each script records its working folder, argument count and first argument in a report
 * file. Open returns without waiting for the program, so every check on a started script polls for
 * its report. ScopedPath points PATH at those scripts for one scope.
 */
#include "foundation/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "temp_folder.h"

namespace quorvel {
namespace {

using quorvel::testing::TempFolder;

// Sets PATH for its lifetime and on destruction restores the earlier value, or unsets PATH when it
// was unset before; copying is deleted so the restore happens once.
class ScopedPath final {
 public:
  explicit ScopedPath(const std::string& value) {
    if (const char* old = std::getenv("PATH")) saved_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() {
    if (saved_) {
      ::setenv("PATH", saved_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A program that reports its working folder and arguments in `report`.
std::string WriteRecorder(const TempFolder& temp, const std::string& name,
                          const std::string& report) {
  // The script writes a ".part" file and renames it into place, so a poll never reads half a
  // report; the report reads "folder|count|first argument".
  const std::string path =
      temp.Write(name, "#!/bin/sh\nprintf '%s|%s|%s' \"$PWD\" \"$#\" \"$1\" > '" + report +
                           ".part'\nmv '" + report + ".part' '" + report + "'\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// The program runs detached, so its report is polled for.
std::string AwaitReport(const TempFolder& temp, const std::string& report) {
  // Up to 500 polls 10 ms apart, about five seconds; "<missing>" from Read means the report is not
  // written yet.
  for (int i = 0; i < 500; ++i) {
    const std::string text = temp.Read(report);
    if (text != "<missing>") return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "<timed out>";
}

TEST(Shell, FindProgramNeedsAnExecutableFile) {
  TempFolder temp;
  const std::string script = WriteRecorder(temp, "bin/viewer", temp / "unused");
  temp.Write("bin/plain", "text");
  struct Case {
    std::string program;
    bool found;
  } cases[] = {
      {"sh", true},
      {script, true},
      {temp / "BIN/Viewer", true},
      {temp / "bin/plain", false},
      {temp / "bin", false},
      {"quorvel-no-such-program", false},
      {"", false},
  };
  // "sh" is found on the PATH the test starts with, and the differently cased path is expected to
  // be found through the path matching FindProgram falls back on; a file without execute
  // permission, a folder, an unknown name and the empty name are not found.
  for (const auto& c : cases) EXPECT_EQ(FindProgram(c.program).has_value(), c.found) << c.program;

  // The missing first entry is skipped and the second is searched; with /bin no longer listed,
  // "sh" is not found.
  ScopedPath path("/nonexistent:" + temp / "bin");
  EXPECT_EQ(FindProgram("viewer"), temp / "bin/viewer");
  EXPECT_FALSE(FindProgram("plain"));
  EXPECT_FALSE(FindProgram("sh"));
}

TEST(Shell, OpenPassesOneWholeArgumentInTheWorkingFolder) {
  TempFolder temp;
  temp.Write("work/.keep", "");
  struct Case {
    std::string argument;
    std::string working_folder;
    std::string report;
  } cases[] = {
      {"/logs/my log.txt", temp / "work", temp.path() + "/work|1|/logs/my log.txt"},
      {"", temp / "work", temp.path() + "/work|0|"},
      {"a \"b\" 'c'", temp.path(), temp.path() + "|1|a \"b\" 'c'"},
  };
  SystemShell shell;
  int n = 0;
  // A script and a report per case keep an earlier report from satisfying a later wait; spaces and
  // quotes reach the script as one argument, and an empty argument gives none.
  for (const auto& c : cases) {
    const std::string report = "report" + std::to_string(++n);
    EXPECT_TRUE(shell
                    .Open(WriteRecorder(temp, "viewer" + std::to_string(n), temp / report),
                          c.argument, c.working_folder)
                    .ok());
    EXPECT_EQ(AwaitReport(temp, report), c.report) << c.argument;
  }
}

TEST(Shell, OpenFallsBackOnTheDesktopOpener) {
  TempFolder temp;
  WriteRecorder(temp, "bin/xdg-open", temp / "opened");
  ScopedPath path(temp / "bin" + ":/usr/bin:/bin");
  SystemShell shell;
  struct Case {
    std::string program;
    std::string argument;
    std::string opened;
  } cases[] = {
      {"notepad.exe", "/logs/log.txt", "/logs/log.txt"},
      {"NOTEPAD", "/logs/log.txt", "/logs/log.txt"},
      {"c:/windows/Notepad.exe", "/logs/log.txt", "/logs/log.txt"},
      {"mailto:someone@example.org", "", "mailto:someone@example.org"},
  };
  // Upper case without ".exe" and a path ending in the viewer's name also fall back to the opener;
  // the address comes with no argument, so it is opened itself.
  for (const auto& c : cases) {
    EXPECT_TRUE(shell.Open(c.program, c.argument, temp.path()).ok()) << c.program;
    EXPECT_EQ(AwaitReport(temp, "opened"), temp.path() + "|1|" + c.opened) << c.program;
    std::remove((temp / "opened").c_str());
  }
}

// A viewer that does not start is the user's to know, with the reason.
TEST(Shell, OpenSaysWhyAProgramDidNotStart) {
  TempFolder temp;
  const std::string broken = temp.Write("bin/broken", "#!/nonexistent/interpreter\n");
  ::chmod(broken.c_str(), 0755);
  SystemShell shell;
  struct Case {
    std::string program;
    std::string path;
    std::string message;
  } cases[] = {
      {"quorvel-no-such-viewer", "/usr/bin:/bin",
       "cannot start quorvel-no-such-viewer: no such program on PATH"},
      {broken, "/usr/bin:/bin", "cannot start " + broken + ": No such file or directory"},
      {"notepad.exe", temp / "bin", "cannot open /logs/log.txt: xdg-open is not on PATH"},
  };
  // The unknown name is not the viewer, so nothing is started; the broken script's execv fails and
  // its errno comes back through the pipe; the viewer falls back, but this PATH holds no opener.
  for (const auto& c : cases) {
    ScopedPath path(c.path);
    const Status opened = shell.Open(c.program, "/logs/log.txt", temp.path());
    ASSERT_FALSE(opened.ok()) << c.program;
    EXPECT_EQ(opened.error().Message(), c.message);
  }
}

}  // namespace
}  // namespace quorvel
