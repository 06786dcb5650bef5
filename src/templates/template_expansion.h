#pragma once

#include <string>
#include <string_view>

#include "foundation/user_prompts.h"
#include "templates/template_store.h"

namespace quorvel {

/// What one repair knows while the values of its data index are expanded.
struct RepairContext {
  std::string template_name;
  /// The broken link as written on the page, lower-cased (saved data
  /// indexes expect "@filetitle" and "@ask" to see it so), with any '#' or
  /// '?' part.
  std::string link;
  /// Receives the new document and the files "@file" copies; ends in '/'.
  std::string document_folder;
};

inline constexpr std::string_view kGeneratorText = "Tavrolin Quorvel 98";
inline constexpr std::string_view kInternalErrorMarker = "*Internal error.*";

/// The text that stands in a document for an "@include" whose file is missing.
std::string MissingIncludeMarker(std::string_view argument);

/// One data-index value as it goes into the document. Literal text stays as
/// it is; the directives "@filetitle", "@include:", "@file:", "@generator" and
/// "@ask:" (name and argument lower-cased) are replaced by what they produce,
/// or by an error marker when they fail. "@file" copies its file into the
/// document folder; "@ask" asks the user.
std::string ExpandValue(const std::string& value, const RepairContext& context,
                        const TemplateStore& store, UserPrompts& prompts);

}  // namespace quorvel
