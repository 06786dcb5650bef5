#pragma once

#include <string>

#include "foundation/error.h"
#include "foundation/shell.h"

namespace quorvel {

/// Makes `document` (the missing target of a broken link) a copy of the text
/// of `source` followed by CR LF, making the folders it lies in. It must lie
/// inside the folder tree of `confine_folder` once links are followed, and
/// is never written through a link. An error, with nothing written, when
/// `source` cannot be read or `document` lies outside; an error when the
/// document cannot be written.
Status ReplaceDocument(const std::string& source, const std::string& document,
                       const std::string& confine_folder);

/// Opens the existing `document` (found without regard to ASCII case) in
/// `editor`, started in the document's folder. An error when no editor is
/// set or the document does not exist.
Status OpenDocument(Shell& shell, const std::string& editor, const std::string& document);

}  // namespace quorvel
