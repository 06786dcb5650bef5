/*
 * Works out the application, data and template folders. Data always stays in the application
 * folder. Templates stay there too when that folder is writable; otherwise they move to a per-user
 * copy, made only while that copy is missing.
 */
#include "settings/app_folders.h"

#include <filesystem>

#include "foundation/app_paths.h"
#include "foundation/file_system.h"

namespace quorvel {

AppFolders ResolveAppFolders(const std::string& application_folder, const std::string& user_folder,
                             bool application_writable) {
  AppFolders folders;
  folders.application = application_folder;
  folders.data = application_folder + "/Data/";
  folders.templates = application_folder + "/Templates/";
  if (application_writable) return folders;

  const std::string user_templates = user_folder + "/Templates";
  std::error_code ec;
  // The copy is made only when the user's Templates folder is absent, so later calls keep the
  // user's edits. Errors only go into `ec`.
  if (!std::filesystem::exists(user_templates, ec)) {
    std::filesystem::create_directories(user_folder, ec);
    std::filesystem::copy(application_folder + "/Templates", user_templates,
                          std::filesystem::copy_options::recursive, ec);
    // Created after the copy, so the template store exists even when there were no templates to
    // copy.
    std::filesystem::create_directories(user_templates, ec);
  }
  folders.templates = user_templates + "/";
  return folders;
}

AppFolders ProgramFolders() {
  const std::string application = ApplicationFolder();
  return ResolveAppFolders(application, UserDataFolder(), IsWritableFolder(application));
}

}  // namespace quorvel
