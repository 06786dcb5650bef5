#pragma once

#include <string>
#include <vector>

#include "foundation/error.h"
#include "templates/template_filler.h"

namespace quorvel {

/// Reads the entries of a template's data index, in file order: every line
/// with an '=' after at least one other character gives key (before the
/// first '=') and value (after it), neither trimmed. Other lines are skipped.
/// An error when the file cannot be read.
Result<std::vector<TemplateField>> ReadDataIndex(const std::string& path);

}  // namespace quorvel
