#include "log/report.h"

#include <algorithm>
#include <functional>

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "log/html_fragments.h"

namespace quorvel {
namespace {

// The fixed texts of the header line "Optimizing page: ..." add up to this.
constexpr std::size_t kHeaderFixedLength = 40;

}  // namespace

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
      for (std::size_t i = 0; i < keys.size() && !filled; ++i) {
        if (used[i] || line.compare(mark, placeholders[i].size(), placeholders[i]) != 0) continue;
        out(line.substr(copied, mark - copied));
        put_value(i);
        at += placeholders[i].size();
        copied = at;
        used[i] = true;
        filled = true;
      }
      if (!filled) ++at;
    }
    out(line.substr(std::min(copied, line.size())));
    out("\r\n");
  });
}

std::string StarLine(std::string_view page_title, std::string_view page_size) {
  return std::string(page_title.size() + page_size.size() + kHeaderFixedLength, '*');
}

std::string ReportHeader(std::string_view page_title, std::string_view page_size) {
  std::string header = "\r\nTavrolin Quorvel 98\r\nOptimizing page: \"";
  header += page_title;
  header += "\" Page lenght: ";
  header += page_size;
  header += " bytes.\r\n";
  header += StarLine(page_title, page_size);
  header += "\r\n\r\n";
  return header;
}

std::string ReportFooter(std::string_view page_title, std::string_view page_size,
                         std::int64_t warnings, std::int64_t errors, int rating) {
  return "\r\n\r\n" + StarLine(page_title, page_size) +
         "\r\nNumber of warnings: " + std::to_string(warnings) +
         "\r\nNumber of errors: " + std::to_string(errors) +
         "\r\nRating: " + std::to_string(rating) + "/5";
}

std::vector<TemplateField> ReportFields(std::string page_title, std::string page_size,
                                        std::int64_t warnings, std::int64_t errors,
                                        std::string log_core, int rating) {
  return {
      {"Page", EscapeHtml(page_title)},    {"PageLenght", std::move(page_size)},
      {"Warns", std::to_string(warnings)}, {"Errs", std::to_string(errors)},
      {"LogCore", std::move(log_core)},    {"Rate", std::to_string(rating)},
  };
}

Status CopyBanner(const std::string& data_folder, const std::string& log_folder) {
  std::string source_folder = data_folder;
  AddTrailingSlash(source_folder);
  std::optional<std::string> banner = ResolveExisting(source_folder + std::string(kBannerName));
  if (!banner) return {};
  const Result<std::string> picture = ReadFile(*banner);
  if (!picture) return picture.error();
  std::string target_folder = log_folder;
  if (!target_folder.empty()) AddTrailingSlash(target_folder);
  return ReplaceFileAtomically(target_folder + std::string(kBannerName), *picture, nullptr);
}

}  // namespace quorvel
