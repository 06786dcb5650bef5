#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "templates/template_filler.h"

namespace quorvel {

/// The text of a document AutoRepair makes from its template page: each
/// line, followed by CR LF, with each field in turn filling the first
/// placeholder "#%Key%#" the line holds by then. Fields act one after
/// another on the same line, so text a value brings in (an included header
/// holding "#%Title%#") gets the placeholders of later fields filled, while
/// one of an earlier field stays as written. Saved templates are written for
/// this; the log's filler, which never looks at what a value brings in, is
/// not.
std::string FillDocument(std::string_view template_text, const std::vector<TemplateField>& fields);

}  // namespace quorvel
