#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"

namespace quorvel {

/// The text before the first ':'; the whole text when there is none.
std::string BeforeColon(std::string_view text);
/// The text after the first ':'; empty when there is none.
std::string AfterColon(std::string_view text);

inline constexpr std::string_view kNoDescription = "[No Description]";

/// A template to be made from an existing web page.
struct NewTemplate {
  std::string name;
  /// The page copied, byte for byte, as the template page.
  std::string page;
  /// Written as the data index's one line, "@Description:" + description.
  std::string description;
};

/// The templates AutoRepair builds missing documents from: one sub-folder of
/// the templates folder per template, holding its page (name.voz), its data
/// index (name.dat) and any resources. The data folder is the second place
/// resources are looked up.
class TemplateStore final {
 public:
  /// Both folders get a trailing '/' when they lack one.
  TemplateStore(std::string templates_folder, std::string data_folder);

  const std::string& templates_folder() const { return templates_folder_; }
  const std::string& data_folder() const { return data_folder_; }

  /// Names of the template folders, in the order the file system lists them.
  Result<std::vector<std::string>> List() const;

  /// True when the templates folder holds a folder or a file whose name
  /// matches `name` without regard to ASCII case.
  bool Has(std::string_view name) const;

  /// Makes `request` a template: a new folder in the templates folder (which
  /// must exist), holding a copy of the page and a one-line data index.
  /// Refused with nothing written when the name is empty, ".", "..", holds a
  /// '/' or a backslash, or matches an entry of the templates folder, or when the
  /// page cannot be read. Nothing is ever overwritten; when a later step
  /// fails, what this call made is removed again.
  Status Create(const NewTemplate& request) const;

  /// The template's own folder, ending in '/'.
  std::string FolderPath(std::string_view name) const;
  std::string PagePath(std::string_view name) const;
  std::string IndexPath(std::string_view name) const;

  /// The description from the first line of the data index: empty when the
  /// index does not exist, kNoDescription when that line is no description.
  std::string Description(std::string_view name) const;

 private:
  std::string templates_folder_;
  std::string data_folder_;
};

}  // namespace quorvel
