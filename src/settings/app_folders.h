#pragma once

#include <string>

namespace quorvel {

/// Where the program finds its data and keeps what it writes.
struct AppFolders {
  /// The application folder, without a trailing '/'.
  std::string application;
  /// Report template and banner; ends in '/'.
  std::string data;
  /// The template store; ends in '/'.
  std::string templates;
};

/// The folders for `application_folder`. A read-only application folder (an
/// installed copy) keeps its data, while the template store and temporary
/// files move to `user_folder`, whose template store is seeded once from the
/// installed templates, so the wizard and repairs work for every user.
AppFolders ResolveAppFolders(const std::string& application_folder, const std::string& user_folder,
                             bool application_writable);

/// ResolveAppFolders for this program's application folder and user.
AppFolders ProgramFolders();

}  // namespace quorvel
