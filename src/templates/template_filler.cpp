/*
 * Fills "#%key%#" placeholders in template text with one pass per line. FillTemplateTo does the
 * scan and hands plain text and field indexes to two callbacks. FillTemplateText gathers these
 * into a string, and FillTemplate reads the template file first, giving an empty string when it
 * cannot be read.
 */
#include "templates/template_filler.h"

#include <algorithm>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

std::string FillTemplate(const std::string& template_path,
                         const std::vector<TemplateField>& fields) {
  const Result<std::string> contents = ReadFile(template_path);
  return contents ? FillTemplateText(*contents, fields) : std::string();
}

std::string FillTemplateText(std::string_view contents, const std::vector<TemplateField>& fields) {
  std::vector<std::string_view> keys;
  keys.reserve(fields.size());
  for (const TemplateField& field : fields) keys.push_back(field.key);
  std::string result;
  result.reserve(contents.size());
  FillTemplateTo(
      contents, keys, [&result](std::string_view text) { result += text; },
      [&](std::size_t i) { result += fields[i].value; });
  return result;
}

void FillTemplateTo(std::string_view contents, const std::vector<std::string_view>& keys,
                    const std::function<void(std::string_view)>& out,
                    const std::function<void(std::size_t)>& put_value) {
  std::vector<std::string> placeholders;
  placeholders.reserve(keys.size());
  for (const std::string_view key : keys) {
    placeholders.push_back("#%" + std::string(key) + "%#");
  }
  // Each key fills at most one placeholder per line, and `used` is cleared at the start of every
  // line.
  std::vector<bool> used(keys.size());
  ForEachLine(contents, [&](const TextLine& text_line) {
    // One pass over the template's own text: what a value brings in, such as
    // a page line reading "#%Rate%#", is never looked at again.
    std::fill(used.begin(), used.end(), false);
    const std::string_view line = text_line.text;
    std::size_t at = 0;
    std::size_t copied = 0;  // the line's text before `copied` is out
    while (at < line.size()) {
      const auto mark = line.find("#%", at);
      if (mark == std::string_view::npos) break;
      at = mark;
      bool filled = false;
      // Keys are tried in field order, so with two fields both keyed "A", the second fills the
      // line's second "#%A%#".
      for (std::size_t i = 0; i < keys.size() && !filled; ++i) {
        if (used[i] || line.compare(mark, placeholders[i].size(), placeholders[i]) != 0) continue;
        out(line.substr(copied, mark - copied));
        put_value(i);
        at += placeholders[i].size();
        copied = at;
        used[i] = true;
        filled = true;
      }
      // A "#%" that matches no unused key stays as text, and the scan moves one character on. So
      // in "#%#%A%#" the placeholder at offset 2 is still found.
      if (!filled) ++at;
    }
    out(line.substr(std::min(copied, line.size())));
    out("\r\n");
  });
}

}  // namespace quorvel
