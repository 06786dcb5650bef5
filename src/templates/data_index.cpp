#include "templates/data_index.h"

#include "foundation/file_system.h"
#include "templates/file_error.h"

namespace quorvel {

Result<std::vector<TemplateField>> ReadDataIndex(const std::string& path) {
  std::string contents;
  std::string err;
  if (!ReadFile(path, &contents, &err))
    return FileError("cannot read the data index " + path, path, err);
  std::vector<TemplateField> entries;
  ForEachLine(contents, [&entries](const TextLine& line) {
    const auto equals = line.text.find('=');
    if (equals == std::string_view::npos || equals == 0) return;
    entries.push_back(
        {std::string(line.text.substr(0, equals)), std::string(line.text.substr(equals + 1))});
  });
  return entries;
}

}  // namespace quorvel
