// A page through the run into every report form, alone and in a site. The
// input is the page's name as the reports show it, a NUL byte, then the
// page; the site also holds a folder that could not be listed, whose
// reason holds the name. Each report must stay a document of its kind
// whatever the page holds: JSON and SARIF parse, JUnit is well-formed XML
// 1.0, and the tables hold only UTF-8 and no control characters.
#include <libxml/parser.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "fuzz_support.h"
#include "reports/report_events.h"
#include "reports/report_text.h"
#include "run/fan_out_events.h"
#include "run/page_run.h"

namespace {

using namespace quorvel;

constexpr OutputFormat kFormats[] = {OutputFormat::kTable, OutputFormat::kTsv, OutputFormat::kJson,
                                     OutputFormat::kJunit, OutputFormat::kSarif};

/// A run's reports in every form at once, each on a stream of its own and
/// fed by one run as the program feeds its --report files. The first form
/// also writes the index; SARIF names pages relative to the site.
class EveryReport final {
 public:
  explicit EveryReport(bool single_page, const std::string& source_root) {
    std::vector<run::RunEvents*> targets;
    for (const OutputFormat format : kFormats) {
      outs_.push_back(std::make_unique<std::ostringstream>());
      reports::ReportOptions options;
      options.format = format;
      options.single_page = single_page;
      options.writes_index = reports_.empty();
      options.source_root = source_root;
      reports_.push_back(std::make_unique<reports::ReportEvents>(options, *outs_.back()));
      targets.push_back(reports_.back().get());
    }
    events_ = std::make_unique<run::FanOutEvents>(std::move(targets));
  }

  run::RunEvents& events() { return *events_; }
  std::string Report(std::size_t i) const { return outs_[i]->str(); }

 private:
  std::vector<std::unique_ptr<std::ostringstream>> outs_;
  std::vector<std::unique_ptr<reports::ReportEvents>> reports_;
  std::unique_ptr<run::FanOutEvents> events_;
};

/// The pages of one run, as given.
class GivenPages final : public run::PageSource {
 public:
  explicit GivenPages(std::vector<run::SitePage> pages) : pages_(std::move(pages)) {}

  std::optional<run::SitePage> Next() override {
    if (next_ == pages_.size()) return std::nullopt;
    return pages_[next_++];
  }

 private:
  std::vector<run::SitePage> pages_;
  std::size_t next_ = 0;
};

const std::string& Site() {
  static const std::string site = [] {
    const std::string root = fuzz::ScratchFolder() + "/site";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((fuzz::ScratchFolder() + "/logs").c_str(), 0755);
    fuzz::WriteScratch(root + "/a.htm", "<p id=\"x\">\n");
    fuzz::WriteScratch(root + "/Pic.GIF", "GIF89a");
    return root;
  }();
  return site;
}

bool IsValidUtf8(const std::string& text) { return reports::ValidUtf8(text) == text; }

/// No control character but the line end, as a byte or a C1 code point.
bool NoControlCharacters(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

bool ParsesAsJson(const std::string& text) {
  return !nlohmann::json::parse(text, nullptr, false).is_discarded();
}

bool WellFormedXml(const std::string& text) {
  xmlDocPtr document =
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (document == nullptr) return false;
  xmlFreeDoc(document);
  return true;
}

void CheckReport(OutputFormat format, const std::string& report) {
  switch (format) {
    case OutputFormat::kTable:
      fuzz::Check(NoControlCharacters(report), "the table holds no control characters");
      fuzz::Check(IsValidUtf8(report), "the table is UTF-8");
      break;
    case OutputFormat::kTsv:
      fuzz::Check(IsValidUtf8(report), "TSV is UTF-8");
      break;
    case OutputFormat::kJson:
    case OutputFormat::kSarif:
      fuzz::Check(ParsesAsJson(report), "JSON and SARIF parse");
      break;
    case OutputFormat::kJunit:
      fuzz::Check(WellFormedXml(report), "JUnit is well-formed XML");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SkipSyncs();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  // The name also names the page's log in the scratch folder: no '/' in it.
  std::string name = nul == std::string::npos ? std::string("page.htm") : input.substr(0, nul);
  std::replace(name.begin(), name.end(), '/', '_');
  name = name.substr(0, 200);
  if (name.empty() || name == "." || name == "..") name = "page.htm";
  const std::string page = Site() + "/page.htm";
  fuzz::WriteScratch(page, nul == std::string::npos ? input : input.substr(nul + 1));

  RunOptions options;
  options.layout = size % 2 == 0;
  options.check_anchors = true;
  options.strict_case = size % 3 == 0;
  options.site_root = Site();
  options.log_folder = fuzz::ScratchFolder() + "/logs";
  options.log_file = options.log_folder + "/log.txt";
  options.ext_max_sizes = {{"GIF", "2"}};
  testing::RecordingShell shell;
  RunServices services;
  services.data_folder = fuzz::ScratchFolder() + "/no-data/";
  services.shell = &shell;

  const run::SitePage checked{page, name, std::nullopt};
  const run::SitePage unlisted{Site() + "/closed", name + "/",
                               Error{"cannot list the folder " + name, name}};
  for (const bool single_page : {true, false}) {
    EveryReport every(single_page, single_page ? std::string() : Site());
    GivenPages pages(single_page ? std::vector{checked} : std::vector{checked, unlisted});
    run::RunShape shape;
    shape.single_page = single_page;
    const run::RunResult result = run::RunPages(pages, options, services, shape, every.events());
    fuzz::Check(result.unreadable_pages == (single_page ? 0 : 1), "the page was read");
    for (std::size_t i = 0; i < std::size(kFormats); ++i) CheckReport(kFormats[i], every.Report(i));
  }
  return 0;
}
