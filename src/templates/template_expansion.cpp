#include "templates/template_expansion.h"

#include <algorithm>
#include <optional>

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "templates/confined_path.h"

namespace quorvel {
namespace {

/// Where a resource search ended.
struct Resource {
  enum class Kind { kMissing, kFound, kOutside } kind = Kind::kMissing;
  std::string path;
};

// The template's own folder first, so a template can override the shared
// resources of the data folder. A resource must lie inside the folder it was
// found in once links are followed; the current folder is never searched.
Resource FindResource(const std::string& argument, const RepairContext& context,
                      const TemplateStore& store) {
  if (!StaysInsideFolder(argument)) return {Resource::Kind::kOutside, {}};
  const std::string roots[] = {store.FolderPath(context.template_name), store.data_folder()};
  for (const std::string& root : roots) {
    const std::optional<std::string> found = ResolveExisting(root + argument);
    if (!found) continue;
    const std::optional<std::string> real_root = RealLocation(root);
    const std::optional<std::string> real = RealLocation(*found);
    if (!real_root || !real || !IsWithinFolder(*real, *real_root)) {
      return {Resource::Kind::kOutside, {}};
    }
    return {Resource::Kind::kFound, *found};
  }
  return {};
}

std::string FileTitleOfLink(const std::string& link) {
  std::string title = SplitAtDot(FileTitle(link));
  if (title.empty()) return std::string(kInternalErrorMarker);
  title.replace(0, 1, ToUpperAscii(title.substr(0, 1)));
  return title;
}

std::string IncludeFile(const std::string& argument, const RepairContext& context,
                        const TemplateStore& store) {
  const Resource found = FindResource(argument, context, store);
  if (found.kind == Resource::Kind::kOutside) return std::string(kInternalErrorMarker);
  if (found.kind == Resource::Kind::kMissing) return MissingIncludeMarker(argument);
  return ReadWholeFile(found.path);
}

std::string CopyResource(const std::string& argument, const RepairContext& context,
                         const TemplateStore& store) {
  // The copy lands at the argument's own relative place, which must not be
  // outside the folder the repair writes into.
  if (!StaysInsideFolder(argument)) return std::string(kInternalErrorMarker);
  const Resource found = FindResource(argument, context, store);
  if (found.kind == Resource::Kind::kOutside) return std::string(kInternalErrorMarker);
  if (found.kind == Resource::Kind::kFound) {
    const std::string copy = context.document_folder + argument;
    // The copy goes into a folder that is already there, never through a link.
    const std::string copy_folder = FolderOf(copy);
    if (!copy_folder.empty() && !FolderExists(copy_folder)) {
      return std::string(kInternalErrorMarker);
    }
    const Result<std::string> contents = ReadFile(found.path);
    if (!contents || !WriteInsideFolder(context.document_folder, copy, *contents)) {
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
