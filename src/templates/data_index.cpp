/*
 * Reads a data index file with ReadFile and turns each line into a key/value field, split at the
 * line's first '='.
 */
#include "templates/data_index.h"

#include "foundation/file_system.h"

namespace quorvel {

Result<std::vector<TemplateField>> ReadDataIndex(const std::string& path) {
  const Result<std::string> contents = ReadFile(path);
  if (!contents) return Rephrase("cannot read the data index " + path, contents.error());
  std::vector<TemplateField> entries;
  ForEachLine(*contents, [&entries](const TextLine& line) {
    const auto equals = line.text.find('=');
    // Skipping a leading '=' means "=x" gives no entry, while "k=" still gives key "k" with an
    // empty value.
    if (equals == std::string_view::npos || equals == 0) return;
    entries.push_back(
        {std::string(line.text.substr(0, equals)), std::string(line.text.substr(equals + 1))});
  });
  return entries;
}

}  // namespace quorvel
