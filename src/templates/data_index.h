#pragma once

#include <string>
#include <vector>

#include "log/report.h"

namespace quorvel {

/// Reads the entries of a template's data index, in file order: every line
/// with an '=' after at least one other character gives key (before the
/// first '=') and value (after it), neither trimmed. Other lines are skipped.
/// false + `err` when the file cannot be read.
bool ReadDataIndex(const std::string& path, std::vector<TemplateField>* entries, std::string* err);

}  // namespace quorvel
