#include "templates/template_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

void EndWithSlash(std::string& folder) {
  if (!folder.empty()) AddTrailingSlash(folder);
}

}  // namespace

std::string BeforeColon(std::string_view text) {
  return std::string(text.substr(0, text.find(':')));
}

std::string AfterColon(std::string_view text) {
  const auto colon = text.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
}

TemplateStore::TemplateStore(std::string templates_folder, std::string data_folder)
    : templates_folder_(std::move(templates_folder)), data_folder_(std::move(data_folder)) {
  EndWithSlash(templates_folder_);
  EndWithSlash(data_folder_);
}

std::vector<std::string> TemplateStore::List() const {
  std::vector<std::string> names;
  DIR* dir = ::opendir(templates_folder_.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat rather than d_type: it follows links and works where d_type is unknown.
    struct stat info {};
    const std::string full = templates_folder_ + name;
    if (::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string TemplateStore::FolderPath(std::string_view name) const {
  return templates_folder_ + std::string(name) + "/";
}

std::string TemplateStore::PagePath(std::string_view name) const {
  return FolderPath(name) + std::string(name) + ".voz";
}

std::string TemplateStore::IndexPath(std::string_view name) const {
  return FolderPath(name) + std::string(name) + ".dat";
}

std::string TemplateStore::Description(std::string_view name) const {
  const std::string path = IndexPath(name);
  if (!FileExists(path)) return {};
  const std::string contents = ReadWholeFile(path);
  std::string_view first_line = contents;
  if (const auto lf = first_line.find('\n'); lf != std::string_view::npos) {
    first_line = first_line.substr(0, lf);
    if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  }
  if (ToLowerAscii(TrimBlanks(BeforeColon(first_line))) != "@description") {
    return std::string(kNoDescription);
  }
  return AfterColon(first_line);
}

}  // namespace quorvel
