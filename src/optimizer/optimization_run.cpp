/*
 * Runs one page through optional rewrites, a line-by-line scan, layout findings, a rating and the
 * log file. ProcessPage builds a PageRun for the page and feeds it every line of the page as it
 * reads after the rewrites, then takes the run's counters to rate the page and fill the totals.
 * For each line, PageRun appends the line to its LogBody, matches layout tags, and reads the
 * line's href and src values. Each local target is resolved against the page's folder and looked
 * up, a row goes to the results view, and broken links and over-size files are logged under
 * running numbers. Under auto-repair, a broken file link goes to the repairer, and its row is
 * updated in place through the index AddRow returned.
 */
#include "optimizer/optimization_run.h"

#include <string_view>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"
#include "log/log_body.h"
#include "log/report.h"
#include "optimizer/link_scanner.h"
#include "optimizer/object_checks.h"
#include "optimizer/page_rewriter.h"
#include "optimizer/rating.h"

namespace quorvel {

namespace {

// Shown when the report template is absent; the run then writes a plain-text log instead of HTML.
constexpr const char* kMissingTemplateMessage =
    "The web page template used for display HTML version\r\n"
    "of the log file is missing. The log will be generated\r\n"
    "in simple text format.";

/// What a local link names once its anchor and query are set aside.
enum class TargetKind { kFile, kFolder, kThisPage };

// The extension is compared with three-letter upper-case codes, so "index.html" gives "TML" and
// matches as a document just as "index.htm" gives "HTM".
struct LocalTarget {
  TargetKind kind;
  std::string path;       ///< Where the run looks for it.
  std::string extension;  ///< Last three characters of the file part, upper case.
};

/// The run over one page; lives for one ProcessPage call.
class PageRun final {
 public:
  // source_ is kept by reference, so the caller's string must outlive the run; page_folder_ is
  // derived once here and prefixed to every relative link.
  PageRun(const std::string& source, RunOptions& options, LayoutChecks& layout,
          const RunServices& services, LogForm form)
      : source_(source),
        page_folder_(FolderOf(source)),
        options_(options),
        layout_(layout),
        services_(services),
        log_(form) {}

  LogBody& log() { return log_; }
  std::int64_t warnings() const { return warnings_; }
  std::int64_t errors() const { return errors_; }

  void ProcessLine(std::int64_t n, std::string_view line, bool check_links) {
    log_.AppendLine(n, line);
    if (options_.layout) layout_.MatchLayoutTags(line);
    if (check_links) ScanLine(n, line);
  }

  // Both loops walk the same rows in the same order, so the log's findings follow the table's
  // order.
  void AddLayoutFindings() {
    // Every count goes up before the first finding is written.
    for (const LayoutCheck& row : layout_.rows()) {
      if (row.found) continue;
      (row.severity == Severity::kError ? errors_ : warnings_) += 1;
    }
    for (const LayoutCheck& row : layout_.rows()) {
      if (!row.found) log_.AppendLayoutFinding(LayoutFindingText(row));
    }
  }

 private:
  // A link starting with '#' or '?' names this page and takes the page's own extension. An empty
  // path part, or one ending in '/', names a folder: trailing slashes are trimmed but a lone "/"
  // is kept, and an empty result becomes ".". For example, "a/b//" becomes "a/b". Anything else is
  // a file under the page's folder.
  LocalTarget TargetOf(std::string_view link) const {
    const std::string_view path_part = LinkPathPart(link);
    if (!link.empty() && (link.front() == '#' || link.front() == '?')) {
      return {TargetKind::kThisPage, source_, LinkExtension(source_)};
    }
    if (path_part.empty() || path_part.back() == '/') {
      std::string folder = page_folder_ + LinkToPath(path_part);
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      return {TargetKind::kFolder, folder.empty() ? "." : folder, LinkExtension(path_part)};
    }
    return {TargetKind::kFile, page_folder_ + LinkToPath(path_part), LinkExtension(path_part)};
  }

  /// Size of the target, or nullopt when it does not exist.
  std::optional<std::uint64_t> Lookup(const LocalTarget& target) {
    // A folder has no size of its own: existing is enough, reported as 0, and callers show "-";
    // files go through lookup_, on which Repair calls Forget once it has created a file.
    if (target.kind == TargetKind::kFolder) {
      if (!FolderExists(target.path)) return std::nullopt;
      return 0;
    }
    return lookup_.Size(target.path);
  }

  // The line is lowered once and both attributes are read from that copy, so the values reach the
  // checks in lower case. A non-local href adds a web-link row without counting as processed; a
  // non-local src adds nothing.
  void ScanLine(std::int64_t n, std::string_view line) {
    const std::string lower = ToLowerAscii(line);
    std::string href = QuotedAttrValueOfLowerLine("href", lower);
    if (!href.empty()) {
      if (IsLocalLink(href)) {
        StripLinkPrefix(href);
        CheckHref(n, href);
      } else {
        services_.view->AddRow({href, "-", "-", "Web link", RowIcon::kWebLink, ""});
      }
    }
    const std::string src = QuotedAttrValueOfLowerLine("src", lower);
    if (!src.empty() && IsLocalLink(src)) CheckSrc(n, src);
  }

  // Each local href counts as processed before its target is looked up. A folder or this-page
  // target gets a document row with no size check: a folder shows "-" and the page shows its own
  // size. A file is sorted by extension, for example "a.pdf" gives "PDF File", and its size is
  // then checked. A missing target becomes a broken-link row and an error.
  void CheckHref(std::int64_t n, const std::string& link) {
    const LocalTarget target = TargetOf(link);
    services_.view->IncrementProcessedObjects();
    ObjectEntry row;
    row.name = UrlFileName(link);
    row.path = UrlFolder(link);
    // "-" stands for a link with no folder part.
    if (row.path.empty()) row.path = "-";

    if (const auto size = Lookup(target)) {
      if (target.kind != TargetKind::kFile) {
        SetDocument(row);
        row.size = target.kind == TargetKind::kFolder ? "-" : std::to_string(*size);
        services_.view->AddRow(row);
        return;
      }
      const std::string& ext = target.extension;
      if (ext == "HTM" || ext == "TML") {
        SetDocument(row);
      } else if (ext == "ZIP" || ext == "RAR") {
        row.status = ext + " Archive";
        row.small_icon = RowIcon::kArchive;
      } else if (ext == "EXE" || ext == "COM") {
        row.status = "Executable File";
        row.small_icon = RowIcon::kExecutable;
      } else {
        row.status = ext + " File";
        row.small_icon = RowIcon::kOtherFile;
      }
      row.size = std::to_string(*size);
      services_.view->AddRow(row);
      CheckTargetSize(n, LinkAttribute::kHref, link, target, *size);
      return;
    }

    row.tag = kTagBroken;
    row.small_icon = RowIcon::kBrokenLink;
    row.status = "Broken link";
    row.size = "-";
    // The index is kept so that Repair can update this same row instead of adding another.
    const std::size_t index = services_.view->AddRow(row);
    log_.AppendError(++errors_, n, kBrokenLinkMessage);
    // The error is logged before any repair, so a link that gets repaired still counts as one
    // error.
    if (options_.action_bl == BrokenLinkAction::kAutoRepair) Repair(index, row, link, target);
  }

  // The row is taken by value so the broken row can be changed and sent again. The repair fails
  // for folders, for links to this page and when no repairer is set, and each failure logs the
  // not-repaired outcome. Only the link's path part, without its anchor or query, is handed on.
  void Repair(std::size_t index, ObjectEntry row, const std::string& link,
              const LocalTarget& target) {
    // A folder has no document to create.
    const bool repaired =
        target.kind == TargetKind::kFile && services_.repairer != nullptr &&
        services_.repairer->Repair(source_, std::string(LinkPathPart(link)), target.path);
    if (!repaired) {
      log_.AppendRepairOutcome(kNotRepairedOutcome);
      return;
    }
    lookup_.Forget();
    row.small_icon = RowIcon::kRepairedLink;
    // The size is read from the newly created file; if the read fails, the row shows 0.
    row.size = std::to_string(FileSize(target.path).value_or(0));
    row.status = "Repaired link";
    row.tag = kTagRepaired;
    services_.view->UpdateRow(index, row);
    log_.AppendRepairOutcome(kRepairedOutcome);
  }

  // Only XMB, GIF and JPG get the image icon; any other extension still reads "<EXT> Image" with
  // no icon. Unlike an href, an empty folder part is not replaced with "-", and a missing src adds
  // a row but no error, warning or tag.
  void CheckSrc(std::int64_t n, const std::string& link) {
    const LocalTarget target = TargetOf(link);
    ObjectEntry row;
    row.name = UrlFileName(link);
    row.path = UrlFolder(link);
    services_.view->IncrementProcessedObjects();
    const std::string& ext = target.extension;
    if (ext == "XMB" || ext == "GIF" || ext == "JPG") row.small_icon = RowIcon::kImage;

    if (const auto size = Lookup(target)) {
      row.status = ext + " Image";
      row.size = target.kind == TargetKind::kFolder ? "-" : std::to_string(*size);
      services_.view->AddRow(row);
      if (target.kind != TargetKind::kFolder) {
        CheckTargetSize(n, LinkAttribute::kSrc, link, target, *size);
      }
      return;
    }
    row.size = "-";
    row.status = "Image not present";
    services_.view->AddRow(row);
  }

  // When CheckSize accepts the size for this extension under the options' limits, nothing is
  // logged; otherwise the warning takes the next running warning number.
  void CheckTargetSize(std::int64_t n, LinkAttribute attribute, const std::string& link,
                       const LocalTarget& target, std::uint64_t size) {
    if (CheckSize(target.extension, size, options_.ext_max_sizes)) return;
    log_.AppendWarning(++warnings_, n,
                       SizeWarningMessage(attribute, link, target.path, log_.form()));
  }

  // The document tag is what the results window reads to decide what the row offers.
  static void SetDocument(ObjectEntry& row) {
    row.status = "Existing link";
    row.small_icon = RowIcon::kDocument;
    row.tag = kTagDocument;
  }

  // The run holds the caller's objects by reference and owns only its log, its lookup and its two
  // counters.
  const std::string& source_;
  const std::string page_folder_;
  RunOptions& options_;
  LayoutChecks& layout_;
  const RunServices& services_;
  LogBody log_;
  FileLookup lookup_;
  std::int64_t warnings_ = 0;
  std::int64_t errors_ = 0;
};

}  // namespace

// The layout table is reset before anything else, so found flags from an earlier page cannot carry
// over. The page is read here only to fail early; it is read again after the rewrites so that the
// scan sees the rewritten text. The view is set busy only after that read succeeds.
RunOutcome ProcessPage(const std::string& source, bool check_links, RunOptions& options,
                       LayoutChecks& layout, const RunServices& services) {
  RunOutcome outcome;
  layout.Reset();
  {
    std::string unread;
    if (!ReadFile(source, &unread, &outcome.page_error)) return outcome;
  }
  services.view->SetBusy(true);

  const std::string report_template = services.data_folder + std::string(kReportTemplateName);
  bool web_log = options.web_log;
  // options is a reference, so switching the viewer here also changes it for the caller.
  if (!FileExists(report_template)) {
    services.prompts->ShowMessage(MessageIcon::kInformation, kApplicationTitle,
                                  kMissingTemplateMessage);
    web_log = false;
    outcome.fell_back_to_plain_text = true;
    options.default_viewer = "notepad.exe";
  }

  const std::string page_title = FileTitle(source);
  const std::string page_size = std::to_string(FileSize(source).value_or(0));
  PageRun run(source, options, layout, services, web_log ? LogForm::kHtml : LogForm::kPlainText);
  // A plain-text log gets its header before any line and its footer after the counts; an HTML log
  // gets both from the template fields instead.
  if (!web_log) run.log().Append(ReportHeader(page_title, page_size));
  services.view->SetProgress(10);

  // The local-use rewrite runs before empty-line erasing. A failure of either records its message
  // in rewrite_error, the later one overwriting the earlier, and the run goes on with the file as
  // it stands.
  if (options.opt_for_local) {
    std::string err;
    if (OptimizeForLocalUse(source, services.application_folder, &err) ==
        LocalUseOutcome::kFailed) {
      outcome.rewrite_error = LocalUseFailureMessage(source, err);
      services.prompts->ShowMessage(MessageIcon::kCritical, kApplicationTitle,
                                    outcome.rewrite_error);
    }
  }
  if (options.erase_empty_lines) {
    std::string err;
    if (!EraseEmptyLines(source, &err)) {
      outcome.rewrite_error = "cannot erase the empty lines of " + source + ": " + err;
      services.prompts->ShowMessage(MessageIcon::kCritical, kApplicationTitle,
                                    outcome.rewrite_error);
    }
  }

  const std::string contents = ReadWholeFile(source);
  services.view->SetProgress(20);

  std::int64_t n = 0;
  // An empty page is still scanned as one empty line numbered 1, so the log and the layout
  // matching each see a line.
  if (contents.empty()) {
    run.ProcessLine(++n, {}, check_links);
  } else {
    ForEachLine(contents,
                [&](const TextLine& line) { run.ProcessLine(++n, line.text, check_links); });
  }
  // Layout findings wait until every line has been matched, so a tag on any line counts.
  if (options.layout) run.AddLayoutFindings();
  services.view->SetProgress(70);

  outcome.warnings = run.warnings();
  outcome.errors = run.errors();
  outcome.rating = RatePage(outcome.errors, outcome.warnings);
  if (!web_log) {
    run.log().Append(
        ReportFooter(page_title, page_size, outcome.warnings, outcome.errors, outcome.rating));
  }
  services.view->SetTotals(outcome.warnings, outcome.errors);

  std::string log_text;
  if (web_log) {
    log_text = FillTemplate(report_template,
                            ReportFields(page_title, page_size, outcome.warnings, outcome.errors,
                                         run.log().Take(), outcome.rating));
  } else {
    log_text = run.log().Take();
  }
  // The log must not be written over the page itself; setting log_error here also skips the banner
  // copy and the viewer.
  if (IsSameFile(options.log_file, source)) {
    outcome.log_error =
        "the log file " + options.log_file + " is the page itself; choose another log folder";
  } else {
    std::string err;
    if (!WriteLogFile(options.log_file, log_text, &err)) outcome.log_error = err;
  }
  // The banner is copied only beside an HTML log that was written, and a failure to copy it is
  // only a warning.
  if (web_log && outcome.log_error.empty()) {
    std::string err;
    if (!CopyBanner(services.data_folder, FolderOf(options.log_file), &err)) {
      outcome.banner_warning = err;
    }
  }
  services.view->SetProgress(100);

  if (options.default_viewer.empty()) options.default_viewer = "notepad.exe";
  // The viewer is opened only when asked for and only when the log file was written.
  if (options.show_log && outcome.log_error.empty()) {
    services.shell->Open(options.default_viewer, options.log_file, FolderOf(options.log_file));
  }
  services.view->SetBusy(false);
  return outcome;
}

}  // namespace quorvel
