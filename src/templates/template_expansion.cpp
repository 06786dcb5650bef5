#include "templates/template_expansion.h"

#include <algorithm>
#include <optional>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"
#include "templates/confined_path.h"

namespace quorvel {
namespace {

// The template's own folder first, so a template can override the shared
// resources of the data folder.
std::optional<std::string> FindResource(const std::string& argument, const RepairContext& context,
                                        const TemplateStore& store) {
  const std::string candidates[] = {
      store.FolderPath(context.template_name) + argument,
      store.data_folder() + argument,
      argument,
  };
  for (const std::string& candidate : candidates) {
    if (auto found = ResolveExisting(candidate)) return found;
  }
  return std::nullopt;
}

std::string FileTitleOfLink(const std::string& link) {
  std::string title = SplitAtDot(UrlFileName(link));
  if (title.empty()) return std::string(kInternalErrorMarker);
  title.replace(0, 1, ToUpperAscii(title.substr(0, 1)));
  return title;
}

std::string IncludeFile(const std::string& argument, const RepairContext& context,
                        const TemplateStore& store) {
  const std::optional<std::string> found = FindResource(argument, context, store);
  if (!found) return MissingIncludeMarker(argument);
  return ReadWholeFile(*found);
}

std::string CopyResource(const std::string& argument, const RepairContext& context,
                         const TemplateStore& store) {
  // The copy lands at the argument's own relative place, which must not be
  // outside the folder the repair writes into.
  if (!StaysInsideFolder(argument)) return std::string(kInternalErrorMarker);
  const std::optional<std::string> found = FindResource(argument, context, store);
  if (found) {
    std::string err;
    if (!CopyFile(*found, context.document_folder + argument, &err)) {
      return std::string(kInternalErrorMarker);
    }
  }
  return FileTitle(argument);
}

}  // namespace

std::string MissingIncludeMarker(std::string_view argument) {
  return "*Can't include " + std::string(argument) + ".*";
}

std::string ExpandValue(const std::string& value, const RepairContext& context,
                        const TemplateStore& store, UserPrompts& prompts) {
  if (!value.starts_with('@')) return value;
  const std::string name = ToLowerAscii(BeforeColon(value));
  std::string argument = ToLowerAscii(AfterColon(value));
  // Data indexes written for other systems separate folders with '\\'.
  if (name == "@include" || name == "@file")
    std::replace(argument.begin(), argument.end(), '\\', '/');
  if (name == "@filetitle") return FileTitleOfLink(context.link);
  if (name == "@include") return IncludeFile(argument, context, store);
  if (name == "@file") return CopyResource(argument, context, store);
  if (name == "@generator") return std::string(kGeneratorText);
  if (name == "@ask") {
    return prompts.AskText(argument, "AutoRepair System - " + context.link).value_or("");
  }
  return value;
}

}  // namespace quorvel
