#include "templates/data_index.h"

#include "foundation/file_system.h"

namespace quorvel {

bool ReadDataIndex(const std::string& path, std::vector<TemplateField>* entries, std::string* err) {
  entries->clear();
  const Result<std::string> contents = ReadFile(path);
  if (!contents) {
    *err = contents.error().Message();
    return false;
  }
  ForEachLine(*contents, [entries](const TextLine& line) {
    const auto equals = line.text.find('=');
    if (equals == std::string_view::npos || equals == 0) return;
    entries->push_back(
        {std::string(line.text.substr(0, equals)), std::string(line.text.substr(equals + 1))});
  });
  return true;
}

}  // namespace quorvel
