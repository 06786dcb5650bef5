#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// One placeholder filling: "#%" + key + "%#" in a template becomes value.
struct TemplateField {
  std::string key;
  std::string value;
};

/// The template's lines, each followed by CR LF, with the first occurrence of
/// each field's placeholder per line replaced. The template's text is read
/// once from left to right: a placeholder that a value brings in stays as it
/// is. A template that cannot be read gives the empty text.
std::string FillTemplate(const std::string& template_path,
                         const std::vector<TemplateField>& fields);
/// FillTemplate on a template already read.
std::string FillTemplateText(std::string_view contents, const std::vector<TemplateField>& fields);
/// FillTemplateText handing its text to `out` as it goes: the placeholder of
/// keys[i] is replaced by whatever `put_value(i)` hands to `out`, so a value
/// as large as a log's body need not be held as one text.
void FillTemplateTo(std::string_view contents, const std::vector<std::string_view>& keys,
                    const std::function<void(std::string_view)>& out,
                    const std::function<void(std::size_t)>& put_value);

}  // namespace quorvel
