#pragma once

#include <string>
#include <vector>

#include "foundation/error.h"

class QWidget;

namespace quorvel {

/// One description and pattern pair of a file dialog, e.g. "Text documents
/// (*.txt)" with "*.txt".
struct FileFilter {
  std::string description;
  std::string pattern;
  /// Lists only files the user may run (and folders), whatever their name.
  bool executables_only = false;
};

/// The filters of every dialog that chooses a page.
std::vector<FileFilter> PageFilters();
/// The filters of dialogs that choose a program: executable files, then all.
std::vector<FileFilter> ProgramFilters();

/// True for what a dialog under an executables-only filter lists: folders,
/// and files with an execute permission.
bool ShownAsProgram(const std::string& path);

/// The desktop's own dialogs and services. Windows reach them through this,
/// so tests can answer in place of a person.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  /// The chosen file's full path, or empty when the user cancels.
  virtual std::string OpenFileDialog(QWidget* owner, const std::vector<FileFilter>& filters,
                                     const std::string& initial_folder) = 0;
  /// The chosen folder without a trailing '/' (except the root), or empty.
  /// The dialog starts in `initial_folder`, or where the desktop likes when
  /// it is empty or missing.
  virtual std::string BrowseForFolder(const std::string& title, QWidget* owner,
                                      const std::string& initial_folder = {}) = 0;
  /// The program the desktop opens web pages with, or empty when none is set.
  virtual std::string DefaultBrowser() = 0;
  /// Moves a file to the desktop's trash.
  virtual Status MoveToTrash(const std::string& path) = 0;
};

/// The real thing: Qt's file dialogs, the XDG handler of text/html and the
/// freedesktop trash.
class QtDesktopServices final : public DesktopServices {
 public:
  std::string OpenFileDialog(QWidget* owner, const std::vector<FileFilter>& filters,
                             const std::string& initial_folder) override;
  std::string BrowseForFolder(const std::string& title, QWidget* owner,
                              const std::string& initial_folder) override;
  std::string DefaultBrowser() override;
  Status MoveToTrash(const std::string& path) override;
};

/// The program named by the Exec line of a desktop entry's text, or empty.
std::string ProgramOfDesktopEntry(const std::string& entry_text);

}  // namespace quorvel
