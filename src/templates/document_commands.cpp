/*
 * Carries out two acts on a repair's target document: ReplaceDocument copies a source's text into
 * a new document kept inside a confining folder, and OpenDocument starts an editor, through the
 * Shell, on the document's real name on disk.
 */
#include "templates/document_commands.h"

#include <optional>

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "templates/confined_path.h"

namespace quorvel {

Status ReplaceDocument(const std::string& source, const std::string& document,
                       const std::string& confine_folder) {
  // The check works on the text alone and comes first, so a document outside fails before any file
  // is read or any folder is made.
  if (!IsInsideFolder(confine_folder, document)) {
    return Error{"cannot write " + document, "it lies outside " + confine_folder};
  }
  const Result<std::string> text = ReadFile(source);
  if (!text) return Rephrase("cannot read " + source, text.error());
  if (Status made = MakeFolderInside(confine_folder, FolderOf(document)); !made) {
    return Rephrase("cannot make the folder " + FolderOf(document), made.error());
  }
  // CR LF is added even when the text already ends in one, so "x\r\n" is written as "x\r\n\r\n".
  if (Status written = WriteInsideFolder(confine_folder, document, *text + "\r\n"); !written) {
    return Rephrase("cannot write " + document, written.error());
  }
  return {};
}

Status OpenDocument(Shell& shell, const std::string& editor, const std::string& document) {
  if (TrimBlanks(editor).empty()) return Error{"cannot open " + document, "no editor is set"};
  // The run found the document without regard to case; the editor needs
  // its real name.
  const std::optional<std::string> real = ResolveExisting(document);
  if (!real) return Error{"cannot open " + document, "it does not exist"};
  return shell.Open(editor, *real, FolderOf(*real));
}

}  // namespace quorvel
