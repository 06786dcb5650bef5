#include "templates/auto_repair.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "templates/confined_path.h"
#include "templates/data_index.h"
#include "templates/document_filling.h"
#include "templates/template_choice.h"
#include "templates/template_expansion.h"

namespace quorvel {

Status AutoRepair(const TemplateStore& store, UserPrompts& prompts, const std::string& link,
                  const std::string& template_name, const std::string& out_file,
                  const std::string& confine_folder) {
  if (!IsInsideFolder(confine_folder, out_file)) {
    return Error{"cannot write " + out_file, "it lies outside " + confine_folder};
  }
  const std::string document = std::filesystem::path(out_file).lexically_normal().string();
  // The link was broken when its page was checked; another repair, or
  // another program, may have made the document since. Theirs stays.
  if (FileExists(document)) {
    return Error{"cannot write " + document, "it exists already, so it was left as it is"};
  }

  // Both template files are checked before anything is made, so a broken
  // template leaves no empty folders behind.
  const std::string page_template = store.PagePath(template_name);
  const Result<std::string> page = ReadFile(page_template);
  if (!page) return Rephrase("cannot read the template page " + page_template, page.error());
  Result<std::vector<TemplateField>> fields = ReadDataIndex(store.IndexPath(template_name));
  if (!fields) return fields.error();

  // Links are followed when judging where the document lands: a link in the
  // site that points elsewhere must not take the repair with it.
  std::string document_folder = FolderOf(document);
  if (Status made = MakeFolderInside(confine_folder, document_folder); !made) {
    return Rephrase("cannot make the folder " + document_folder, made.error());
  }
  if (!document_folder.empty()) AddTrailingSlash(document_folder);

  const RepairContext context{template_name, ToLowerAscii(link), document_folder};
  for (TemplateField& field : *fields) {
    field.value = ExpandValue(field.value, context, store, prompts);
  }
  // Created in one step, never replacing: a document made meanwhile stays.
  const Status written = WriteInsideFolder(
      confine_folder, document, FillDocument(*page, *fields) + "\r\n", ExistingFile::kKeep);
  if (!written) return Rephrase("cannot write " + document, written.error());
  return {};
}

Status TemplateRepairer::Repair(const std::string& /*page*/, const std::string& link,
                                const std::string& out_file, const std::string& confine_folder) {
  return AutoRepair(store_, prompts_, link, SuitableTemplate(settings_, link), out_file,
                    confine_folder);
}

}  // namespace quorvel
