#pragma once

#include <cstdint>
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
/// each field's placeholder per line replaced, fields applied in list order.
/// A template that cannot be read gives the empty text.
std::string FillTemplate(const std::string& template_path,
                         const std::vector<TemplateField>& fields);

/// "*" repeated as long as the header line "Optimizing page: ...".
std::string StarLine(std::string_view page_title, std::string_view page_size);

/// Plain-text report header and footer, appended around the log body.
std::string ReportHeader(std::string_view page_title, std::string_view page_size);
std::string ReportFooter(std::string_view page_title, std::string_view page_size,
                         std::int64_t warnings, std::int64_t errors, int rating);

/// The six fields of the HTML report, in their fixed order.
std::vector<TemplateField> ReportFields(std::string page_title, std::string page_size,
                                        std::int64_t warnings, std::int64_t errors,
                                        std::string log_core, int rating);

inline constexpr std::string_view kReportTemplateName = "Log.voz";
inline constexpr std::string_view kBannerName = "quorvel98.gif";

/// Writes `log_file` anew with `contents` + CR LF, removing an older file
/// first. false + `err` when the file cannot be written.
bool WriteLogFile(const std::string& log_file, std::string_view contents, std::string* err);

/// Copies the banner picture of `data_folder` into `log_folder` when it
/// exists; a missing banner is not an error.
bool CopyBanner(const std::string& data_folder, const std::string& log_folder, std::string* err);

}  // namespace quorvel
