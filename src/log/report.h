#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"
#include "templates/template_filler.h"

namespace quorvel {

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
