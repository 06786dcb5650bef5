/*
 * Builds the pieces of a run's report: the plain-text header and footer, the six named fields that
 * fill the HTML report template, and a copy of the banner picture into the log folder. Header and
 * footer both call StarLine, so their frame lines have the same width as the header's "Optimizing
 * page" line.
 */
#include "log/report.h"

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "log/html_fragments.h"

namespace quorvel {
namespace {

// The fixed texts of the header line "Optimizing page: ..." add up to this.
constexpr std::size_t kHeaderFixedLength = 40;

}  // namespace

std::string StarLine(std::string_view page_title, std::string_view page_size) {
  // The fixed texts of that line are 18 characters for the opening up to the quote, 15 for the
  // closing quote and the label, and 7 for " bytes.", which makes 40. For "index.htm" and "900"
  // the result is 9 + 3 + 40 = 52 stars.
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
  // Only the page title is escaped. The page size and log_core go in as given, and log_core is
  // HTML already.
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
  // A banner missing from the data folder counts as success, and nothing is written.
  if (!banner) return {};
  const Result<std::string> picture = ReadFile(*banner);
  if (!picture) return picture.error();
  std::string target_folder = log_folder;
  // An empty log folder gets no slash, so the target is the bare banner name.
  if (!target_folder.empty()) AddTrailingSlash(target_folder);
  return ReplaceFileAtomically(target_folder + std::string(kBannerName), *picture, nullptr);
}

}  // namespace quorvel
