// A page through the run into every report form. The input is the page's
// name as the reports show it, a NUL byte, then the page; the run also
// meets a page it cannot read, whose reason holds the name. Each report
// must stay a document of its kind whatever the page holds: JSON and SARIF
// parse, JUnit is well-formed XML 1.0, and the tables hold no control
// characters and only UTF-8.
#include <libxml/parser.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "cli/collected_results.h"
#include "cli/page_report.h"
#include "cli/report_text.h"
#include "cli/site_reports.h"
#include "fakes.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;
using namespace quorvel::cli;

constexpr OutputFormat kFormats[] = {OutputFormat::kTable, OutputFormat::kTsv, OutputFormat::kJson,
                                     OutputFormat::kJunit, OutputFormat::kSarif};

/// Hands what the run shows to one view per report form at once.
class EveryView final : public ResultsView {
 public:
  explicit EveryView(std::vector<ResultsView*> views) : views_(std::move(views)) {}

  std::size_t AddRow(const LinkObject& object) override {
    std::size_t index = 0;
    for (ResultsView* view : views_) index = view->AddRow(object);
    return index;
  }
  void UpdateRow(std::size_t index, const LinkObject& object) override {
    for (ResultsView* view : views_) view->UpdateRow(index, object);
  }
  void AddFinding(const Finding& finding) override {
    for (ResultsView* view : views_) view->AddFinding(finding);
  }
  void IncrementProcessedObjects() override {}
  void SetTotals(std::int64_t /*warnings*/, std::int64_t /*errors*/) override {}
  void SetProgress(int /*percent*/) override {}

 private:
  std::vector<ResultsView*> views_;
};

const std::string& Site() {
  static const std::string site = [] {
    const std::string root = fuzz::ScratchFolder() + "/site";
    ::mkdir(root.c_str(), 0755);
    fuzz::WriteScratch(root + "/a.htm", "<p id=\"x\">\n");
    fuzz::WriteScratch(root + "/Pic.GIF", "GIF89a");
    return root;
  }();
  return site;
}

bool ValidUtf8Text(const std::string& text) { return ValidUtf8(text) == text; }

/// No control character but the line end, in bytes or as a C1 code point.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SkipSyncs();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string name =
      nul == std::string::npos ? std::string("page.htm") : input.substr(0, nul);
  const std::string page = Site() + "/page.htm";
  fuzz::WriteScratch(page, nul == std::string::npos ? input : input.substr(nul + 1));

  RunOptions options;
  options.layout = size % 2 == 0;
  options.check_anchors = true;
  options.strict_case = size % 3 == 0;
  options.site_root = Site();
  options.log_folder = fuzz::ScratchFolder();
  options.log_file = fuzz::ScratchFolder() + "/log.txt";
  options.ext_max_sizes = {{"GIF", "2"}};
  testing::RecordingShell shell;
  RunServices services;
  services.data_folder = fuzz::ScratchFolder() + "/no-data/";
  services.shell = &shell;

  std::vector<std::unique_ptr<PageReport>> reports;
  std::vector<ResultsView*> views;
  for (const OutputFormat format : kFormats) {
    reports.push_back(std::make_unique<PageReport>(MakePagePart(format, page, name), false));
    views.push_back(reports.back().get());
  }
  CollectedResults collected;
  views.push_back(&collected);
  EveryView every(views);
  services.view = &every;
  const RunOutcome outcome = ProcessPage(page, options, services);
  fuzz::Check(!outcome.page_error, "the page was read");

  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    PageResult checked{page, name, outcome, reports[i]->Finish(SummaryOf(page, outcome))};
    // A page that could not be read, its reason holding the name.
    PageReport unread_report(MakePagePart(kFormats[i], page + "-", name + "-"), false);
    const RunOutcome unread =
        UnreadableOutcome(page + "-", Error{"cannot read " + name, name}, &unread_report);
    PageResult unreadable{page + "-", name + "-", unread,
                          unread_report.Finish(SummaryOf(page + "-", unread))};

    std::ostringstream out;
    const std::unique_ptr<ReportWriter> writer = MakeReportWriter(kFormats[i], out);
    SiteTotals totals;
    totals.index = fuzz::ScratchFolder() + "/" + name;
    totals.Add(checked);
    totals.Add(unreadable);
    writer->AddPage(checked);
    writer->AddPage(unreadable);
    writer->Finish(totals);
    const std::string report = out.str();
    switch (kFormats[i]) {
      case OutputFormat::kTable:
        fuzz::Check(NoControlCharacters(report), "the site table holds no control characters");
        fuzz::Check(ValidUtf8Text(report), "the site table is UTF-8");
        break;
      case OutputFormat::kTsv:
        fuzz::Check(ValidUtf8Text(report), "TSV is UTF-8");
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
  const std::string table = FormatTable(collected, SummaryOf(page, outcome));
  fuzz::Check(NoControlCharacters(table), "the page table holds no control characters");
  fuzz::Check(ValidUtf8Text(table), "the page table is UTF-8");
  return 0;
}
