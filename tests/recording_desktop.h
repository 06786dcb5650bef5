#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "gui/desktop_services.h"

namespace quorvel::testing {

/// How one file dialog was asked.
struct FileDialogCall {
  QWidget* owner;
  std::vector<FileFilter> filters;
  std::string initial_folder;
};

/// Desktop services that answer file dialogs from a queue (an empty queue
/// cancels), remember how each dialog was asked, and really delete what they
/// are told to put in the trash.
class RecordingDesktop final : public DesktopServices {
 public:
  std::string OpenFileDialog(QWidget* owner, const std::vector<FileFilter>& filters,
                             const std::string& initial_folder) override {
    file_dialogs.push_back({owner, filters, initial_folder});
    if (chosen_files.empty()) return {};
    std::string chosen = chosen_files.front();
    chosen_files.pop_front();
    return chosen;
  }
  std::string BrowseForFolder(const std::string& /*title*/, QWidget* /*owner*/,
                              const std::string& initial_folder) override {
    folder_dialogs.push_back(initial_folder);
    return chosen_folder;
  }
  std::string DefaultBrowser() override { return browser; }
  Status MoveToTrash(const std::string& path) override {
    trashed.push_back(path);
    if (std::remove(path.c_str()) != 0) return Error{"cannot move " + path + " to the trash", {}};
    return {};
  }

  /// The initial folder of every file dialog, in the order they were asked.
  std::vector<std::string> InitialFolders() const {
    std::vector<std::string> folders;
    for (const FileDialogCall& call : file_dialogs) folders.push_back(call.initial_folder);
    return folders;
  }

  std::vector<FileDialogCall> file_dialogs;
  /// The initial folder of every folder dialog, in the order they were asked.
  std::vector<std::string> folder_dialogs;
  std::deque<std::string> chosen_files;
  std::string chosen_folder;
  std::string browser;
  std::vector<std::string> trashed;
};

}  // namespace quorvel::testing
