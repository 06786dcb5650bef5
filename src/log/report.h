#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"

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

/// "*" repeated as long as the header line "Optimizing page: ...".
std::string StarLine(std::string_view page_title, std::string_view page_size);

/// Plain-text report header and footer, appended around the log body.
std::string ReportHeader(std::string_view page_title, std::string_view page_size);
std::string ReportFooter(std::string_view page_title, std::string_view page_size,
                         std::int64_t warnings, std::int64_t errors, int rating);

/// The six fields of the HTML report, in their fixed order, each ready to be
/// put into HTML (the page's name is escaped; `log_core` is HTML already).
std::vector<TemplateField> ReportFields(std::string page_title, std::string page_size,
                                        std::int64_t warnings, std::int64_t errors,
                                        std::string log_core, int rating);

inline constexpr std::string_view kReportTemplateName = "Log.voz";
inline constexpr std::string_view kBannerName = "quorvel98.gif";

/// Copies the banner picture of `data_folder` into `log_folder` the same
/// way, when it exists; a missing banner is not an error.
Status CopyBanner(const std::string& data_folder, const std::string& log_folder);

}  // namespace quorvel
