/*
 * Maps a template name to its folder, page and data index paths under the templates folder, lists
 * the template folders, and makes new templates. Create runs in a fixed order. It checks the name,
 * lists the folder to refuse clashes without regard to case, and reads the source page. Only then
 * does it make the folder and write the page and index; a failure after mkdir removes everything
 * that call made. Description reads the first line of the index and splits it at its first colon
 * with BeforeColon and AfterColon.
 */
#include "templates/template_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "foundation/file_system.h"
#include "foundation/folder_listing.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"

namespace quorvel {
namespace {

// An empty folder stays empty, so paths become relative, e.g. FolderPath("news") gives "news/".
void EndWithSlash(std::string& folder) {
  if (!folder.empty()) AddTrailingSlash(folder);
}

// Compares ASCII case-insensitively against files as well as folders, so a file "note" blocks a
// template "Note".
bool HoldsName(const std::vector<FolderEntry>& entries, std::string_view name) {
  return std::any_of(entries.begin(), entries.end(), [name](const FolderEntry& entry) {
    return EqualsIgnoreCaseAscii(entry.name, name);
  });
}

}  // namespace

// When find gives npos, substr(0, npos) keeps the whole text, e.g. "@generator" stays
// "@generator".
std::string BeforeColon(std::string_view text) {
  return std::string(text.substr(0, text.find(':')));
}

std::string AfterColon(std::string_view text) {
  const auto colon = text.find(':');
  // "x:" gives the empty text after the colon, the same as a text with no colon at all.
  return colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
}

TemplateStore::TemplateStore(std::string templates_folder, std::string data_folder)
    : templates_folder_(std::move(templates_folder)), data_folder_(std::move(data_folder)) {
  EndWithSlash(templates_folder_);
  EndWithSlash(data_folder_);
}

// A listing failure is passed on as is; plain files in the templates folder are left out of the
// names.
Result<std::vector<std::string>> TemplateStore::List() const {
  Result<std::vector<FolderEntry>> entries = ListFolder(templates_folder_);
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (FolderEntry& entry : *entries) {
    if (entry.is_folder) names.push_back(std::move(entry.name));
  }
  return names;
}

bool TemplateStore::Has(std::string_view name) const {
  const Result<std::vector<FolderEntry>> entries = ListFolder(templates_folder_);
  // A folder that cannot be listed counts as holding no such name.
  return entries && HoldsName(*entries, name);
}

Status TemplateStore::Create(const NewTemplate& request) const {
  const std::string& name = request.name;
  const std::string folder = templates_folder_ + name;
  const std::string refused = "cannot make the template " + name;
  // The three-character view includes '\0', which a plain literal would end at. A NUL inside the
  // name would otherwise cut the path that c_str hands to mkdir.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return Error{refused,
                 "a template name cannot be empty, \".\" or \"..\", nor hold \"/\" or \"\\\""};
  }
  const Result<std::vector<FolderEntry>> entries = ListFolder(templates_folder_);
  if (!entries) return Error{refused, entries.error().Message()};
  // Compared without regard to case, so "NEWS" is refused when "news" exists.
  if (HoldsName(*entries, name)) {
    return Error{refused, "the templates folder already holds " + name};
  }

  // Read first: a page that cannot be read leaves nothing behind.
  const Result<std::string> page = ReadFile(request.page);
  if (!page) return Rephrase("cannot read " + request.page, page.error());

  // One level only, and never an existing folder: whatever is in the new
  // folder was put there by this call.
  if (::mkdir(folder.c_str(), 0777) != 0)
    return SystemError("cannot make the folder", folder, errno);
  // Only what this call made is removed: the folder was new.
  const auto discard = [&] {
    std::error_code ignored;
    for (const std::string& file : {PagePath(name), IndexPath(name), folder}) {
      std::filesystem::remove(file, ignored);
    }
  };
  if (Status written = CreateNewFile(PagePath(name), *page); !written) {
    discard();
    return Rephrase("cannot write the template page " + PagePath(name), written.error());
  }
  const Status written =
      CreateNewFile(IndexPath(name), "@Description:" + request.description + "\r\n");
  if (!written) {
    discard();
    return Rephrase("cannot write the data index " + IndexPath(name), written.error());
  }
  return {};
}

std::string TemplateStore::FolderPath(std::string_view name) const {
  return templates_folder_ + std::string(name) + "/";
}

std::string TemplateStore::PagePath(std::string_view name) const {
  // For "news" this is the templates folder + "news/news.voz"; the index differs only in ".dat".
  return FolderPath(name) + std::string(name) + ".voz";
}

std::string TemplateStore::IndexPath(std::string_view name) const {
  return FolderPath(name) + std::string(name) + ".dat";
}

std::string TemplateStore::Description(std::string_view name) const {
  const std::string path = IndexPath(name);
  // A missing index gives empty text, which tells it apart from an index whose first line is no
  // description.
  if (!FileExists(path)) return {};
  const std::string contents = ReadWholeFile(path);
  std::string_view first_line = contents;
  // Only an LF ends the line, and a CR is dropped only when it comes before that LF, so
  // "@Description:x\r" with no LF keeps "x\r".
  if (const auto lf = first_line.find('\n'); lf != std::string_view::npos) {
    first_line = first_line.substr(0, lf);
    if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  }
  // The key is trimmed and lowered before comparing: "@DESCRIPTION : text" gives "@description"
  // and the description " text".
  if (ToLowerAscii(TrimBlanks(BeforeColon(first_line))) != "@description") {
    return std::string(kNoDescription);
  }
  return AfterColon(first_line);
}

}  // namespace quorvel
