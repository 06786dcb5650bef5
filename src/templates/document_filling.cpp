/*
 * Fills a template line by line. Each field in turn replaces the first matching placeholder in the
 * line as it stands so far, and every line ends with CR LF.
 */
#include "templates/document_filling.h"

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

std::string FillDocument(std::string_view template_text, const std::vector<TemplateField>& fields) {
  std::string document;
  document.reserve(template_text.size());
  ForEachLine(template_text, [&](const TextLine& text_line) {
    std::string line(text_line.text);
    for (const TemplateField& field : fields) {
      ReplaceFirst("#%" + field.key + "%#", field.value, line);
    }
    document += line;
    document += "\r\n";
  });
  return document;
}

}  // namespace quorvel
