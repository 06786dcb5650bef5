/*
 * Checks one page's links and writes its log. ProcessPage may first rewrite the page
 * (RewriteForRun) and then calls CheckPage, which reads the page and passes each line to a
 * PageRun. The PageRun copies the line into the log, matches layout tags, scans link attributes,
 * and resolves each local link on disk, classifying it, adding a view row and logging and
 * reporting findings, while it queues web links for one batch asked after the last line. Layout
 * findings, the rating, the header and footer or the HTML template, and notices for each failure
 * end the run. The errors_ and warnings_ counters number the log's findings in the order they are
 * written.
 */
#include "checker/optimization_run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "checker/link_scanner.h"
#include "checker/link_target.h"
#include "checker/local_use_rewriter.h"
#include "checker/object_checks.h"
#include "checker/object_display.h"
#include "checker/page_anchors.h"
#include "checker/page_rewriter.h"
#include "checker/rating.h"
#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "log/html_fragments.h"
#include "log/log_body.h"
#include "log/log_writer.h"
#include "log/report.h"

namespace quorvel {

namespace {

constexpr std::string_view kBrokenAnchorMessage = ": Anchor not found in the linked document.";

// The reason is taken from the read error, so the message says why the anchors could not be read
// rather than calling the anchor missing.
std::string UnreadableAnchorsMessage(const Error& error) {
  return ": The anchors of the linked document cannot be read: " + error.Message() + ".";
}

/// A log message ("`: text`", possibly wrapped) as one plain line.
std::string PlainMessage(std::string_view message) {
  // Whitespace runs become one space and leading or trailing whitespace is dropped: ": The object
  // \"a\" that refers to the file \r\n            \"b\" has..." becomes "The object "a" that
  // refers to the file "b" has...".
  if (message.starts_with(": ")) message.remove_prefix(2);
  std::string out;
  bool blank = false;
  for (const char c : message) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    // The check on out.empty() keeps any whitespace before the first word from producing a leading
    // space.
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string LetterCaseMessage(std::string_view real_name, LogForm form) {
  const std::string shown = form == LogForm::kHtml ? EscapeHtml(real_name) : std::string(real_name);
  return ": Letter case differs from the file's name \"" + shown +
         "\": the link breaks on a case-sensitive web server.";
}

/// An object the page carries inside the link itself: there is nothing to
/// look up or ask.
bool IsInlineData(std::string_view lower_link) { return lower_link.starts_with("data:"); }

/// The text after '#' of a value, or nullopt when it has none.
std::optional<std::string> FragmentOf(const std::string& value) {
  // The fragment starts after the first '#': "a.html#top" gives "top", and "a.html#" gives an
  // empty string, not nullopt.
  const auto hash = value.find('#');
  if (hash == std::string::npos) return std::nullopt;
  return value.substr(hash + 1);
}

// This text goes into a notice when the report template is missing and the run writes the log as
// plain text.
constexpr const char* kMissingTemplateMessage =
    "The web page template used for display HTML version\r\n"
    "of the log file is missing. The log will be generated\r\n"
    "in simple text format.";

/// The run over one page; lives for one ProcessPage call.
class PageRun final {
 public:
  // base_ is declared before confine_folder_, so it is built first, as SiteRootOf requires. When
  // services provide a FileLookup, that one is used and shares its state with its owner; otherwise
  // the run's own lookup is used.
  PageRun(const std::string& page, const RunOptions& options, const RunServices& services,
          SiteContext& site, LogForm form)
      : base_{page, options.site_root},
        confine_folder_(SiteRootOf(base_)),
        options_(options),
        services_(services),
        site_(site),
        log_(form),
        lookup_(services.lookup != nullptr ? *services.lookup : own_lookup_) {}

  LogBody& log() { return log_; }
  LayoutChecks& layout() { return layout_; }
  std::int64_t warnings() const { return warnings_; }
  std::int64_t errors() const { return errors_; }
  std::int64_t processed() const { return processed_; }
  std::int64_t unchecked() const { return unchecked_; }
  const WebLinkTally& web_links() const { return web_links_; }
  const FindingTally& findings() const { return findings_; }

  // The line is copied into the log before it is scanned, so every finding on it is logged after
  // the line itself.
  void ProcessLine(std::int64_t n, std::string_view line) {
    log_.AppendLine(n, line);
    if (options_.layout) layout_.MatchLayoutTags(line);
    ScanLine(n, line);
  }

  /// Asks the web links the scan listed; each answer updates its row as it
  /// comes. The failures are logged and reported afterwards in page order,
  /// each naming its line, and count as errors.
  void AskWebLinks() {
    // Without web checking, a checker or queued rows, the rows keep kWebLink with no status and
    // nothing is counted.
    if (!options_.check_web || services_.web_links == nullptr || web_rows_.empty()) return;
    std::vector<std::string> urls;
    urls.reserve(web_rows_.size());
    for (const WebRow& row : web_rows_) urls.push_back(row.object.link);
    // pending is counted down once per answer and never drops below zero, even if more answers
    // arrive than URLs were sent.
    std::size_t pending = urls.size();
    services_.view->SetWebLinksPending(pending);
    // Answer i belongs to urls[i], which is web_rows_[i], because both vectors are in the same
    // order; an index past the end is ignored.
    services_.web_links->Ask(urls, [&](std::size_t i, const WebLinkStatus& status) {
      if (i >= web_rows_.size()) return;
      LinkObject& object = web_rows_[i].object;
      object.web = status;
      if (status.broken) object.kind = ObjectKind::kBrokenWebLink;
      services_.view->UpdateRow(web_rows_[i].index, object);
      services_.view->SetWebLinksPending(pending > 0 ? --pending : 0);
    });
    // The pending count is reset once Ask returns, however many answers came.
    services_.view->SetWebLinksPending(0);
    // Cancelled, the links never answered say so, in the rows and the log,
    // rather than passing for links that work.
    for (WebRow& row : web_rows_) {
      if (row.object.web) continue;
      WebLinkStatus status;
      status.not_checked = true;
      status.status_text = kNotCheckedText;
      row.object.web = status;
      services_.view->UpdateRow(row.index, row.object);
      ++web_links_.not_checked;
    }
    if (web_links_.not_checked > 0) {
      log_.AppendNote("The run was cut short: " + std::to_string(web_links_.not_checked) +
                      " web links were not checked.");
    }
    // The tallies count only statuses the checker set; a row filled in above as not checked adds
    // to none of asked, broken or from_cache unless its status says so.
    for (const WebRow& row : web_rows_) {
      if (row.object.web) {
        const WebLinkStatus& web = *row.object.web;
        web_links_.asked += web.asked ? 1 : 0;
        web_links_.broken += web.asked && web.broken ? 1 : 0;
        web_links_.from_cache += web.asked && web.from_cache ? 1 : 0;
        web_links_.excluded += web.excluded ? 1 : 0;
      }
      // Broken web links are logged in scan order after every line of the page, so their error
      // numbers follow all the per-line findings.
      if (row.object.kind != ObjectKind::kBrokenWebLink) continue;
      // A server's reason phrase is outside text like any page's.
      const std::string& text = row.object.web->log_text;
      log_.AppendFinding(Severity::kError, ++errors_, row.object.line,
                         ": " + (log_.form() == LogForm::kHtml ? EscapeHtml(text) : text));
      // The report gets the unescaped text, while the log gets text escaped for its form.
      Report(FindingKind::kBrokenWebLink, Severity::kError, row.index, row.object, text);
    }
  }

  void AddLayoutFindings() {
    // Every count goes up before the first finding is written.
    for (const LayoutCheck& row : layout_.rows()) {
      // A rule whose tag was found adds nothing; the second loop uses the same filter, so counts
      // and written findings match one for one.
      if (row.found) continue;
      (row.severity == Severity::kError ? errors_ : warnings_) += 1;
    }
    for (const LayoutCheck& row : layout_.rows()) {
      if (row.found) continue;
      log_.AppendLayoutFinding(LayoutFindingText(row));
      // Layout findings carry no line, column or row, because they belong to the whole page.
      Finding finding;
      finding.kind = FindingKind::kLayout;
      finding.severity = row.severity;
      finding.link = std::string(row.tag_text);
      finding.message = std::string(row.message);
      findings_.Add(finding);
      services_.view->AddFinding(finding);
    }
  }

 private:
  /// Size of the target, or nullopt when it does not exist; a folder has no
  /// size but exists.
  std::optional<std::optional<std::uint64_t>> Lookup(const LinkTarget& target) {
    // There are three outcomes: nullopt when the target is missing, an empty inner optional for a
    // folder that exists, and a size for a file.
    if (target.kind == TargetKind::kFolder) {
      const bool exists = FolderExists(target.path);
      if (services_.inputs != nullptr) services_.inputs->FolderLookedUp(target.path, exists);
      if (!exists) return std::nullopt;
      return std::optional<std::uint64_t>();
    }
    const auto size = lookup_.Size(target.path);
    if (services_.inputs != nullptr) services_.inputs->SizeLookedUp(target.path, size);
    if (!size) return std::nullopt;
    return std::optional<std::uint64_t>(*size);
  }

  void ScanLine(std::int64_t n, std::string_view line) {
    // scan_state_ carries an attribute that is still open from one line into the next;
    // lines_before then tells Check how far back the attribute started.
    const std::vector<FoundAttribute> found = ScanLinkAttributes(line, scan_state_);
    if (options_.every_link) {
      for (const FoundAttribute& attribute : found) Check(n, attribute);
      return;
    }
    // The first href is checked before the first src, wherever they stand.
    const FoundAttribute* first_href = nullptr;
    const FoundAttribute* first_src = nullptr;
    for (const FoundAttribute& attribute : found) {
      const FoundAttribute*& first =
          attribute.attribute == LinkAttribute::kHref ? first_href : first_src;
      if (first == nullptr) {
        // The first attribute of each kind is taken even if its link is empty; Check then skips
        // it, and no later one takes its place.
        first = &attribute;
      } else if (!attribute.link.empty()) {
        ++unchecked_;
      }
    }
    if (first_href != nullptr) Check(n, *first_href);
    if (first_src != nullptr) Check(n, *first_src);
  }

  void Check(std::int64_t n, const FoundAttribute& found) {
    // An empty written value gets no row and is not counted as processed.
    if (found.written.empty()) return;
    LinkObject object;
    object.attribute = found.attribute;
    object.link = found.written;
    // A value that runs over lines is where it began.
    object.line = n - found.lines_before;
    // The column is one-based, from the offset where the attribute was found.
    object.column = static_cast<std::int64_t>(found.offset) + 1;
    // A link to the deployed site names one of its files.
    std::optional<std::string> local = SiteLinkAsLocal(object.link, options_.site_url);
    // Schemes are told apart on the lower-cased form, as they always were.
    if (!local && !IsLocalLink(found.link)) {
      // An inline data src is dropped with no row; a data href falls through and becomes a web
      // row.
      if (found.attribute == LinkAttribute::kSrc && IsInlineData(found.link)) return;
      object.kind = ObjectKind::kWebLink;
      // Web rows are added now and only updated when their answer arrives in AskWebLinks.
      const std::size_t index = services_.view->AddRow(object);
      web_rows_.push_back({index, std::move(object)});
      return;
    }
    // Exclusions are tested only on local links and links to the site, because web links have
    // already returned above; excluded rows are not counted as processed.
    if (services_.exclusions != nullptr && services_.exclusions->Excludes(object.link)) {
      object.kind = ObjectKind::kExcluded;
      services_.view->AddRow(object);
      return;
    }
    if (!local) local = object.link;
    if (found.attribute == LinkAttribute::kHref) {
      // Anchors are looked for only on href links, and only when the option asks for them.
      const std::optional<std::string> fragment =
          options_.check_anchors ? FragmentOf(*local) : std::nullopt;
      CheckHref(std::move(object), *local, fragment);
    } else {
      CheckSrc(std::move(object), *local);
    }
  }

  /// `local` is the link as the local file it names: the link as written,
  /// or the root-relative form of a link to the deployed site.
  void Resolve(LinkObject& object, std::string_view local, LinkTarget& target) const {
    target = ResolveLocalLink(local, base_);
    object.target = target.path;
    object.extension = target.extension;
    // names_document is true only when the target resolves to a file.
    object.names_document = target.kind == TargetKind::kFile;
  }

  void CheckHref(LinkObject object, std::string_view local,
                 const std::optional<std::string>& fragment) {
    LinkTarget target;
    Resolve(object, local, target);
    services_.view->IncrementProcessedObjects();
    // processed_ grows before the lookup, so broken links count as processed too.
    ++processed_;

    if (const auto found = Lookup(target)) {
      object.size = *found;
      const std::string& ext = target.extension;
      const bool page = target.kind == TargetKind::kThisPage ||
                        (target.kind == TargetKind::kFile && IsPageExtension(ext));
      // A folder, the page itself and any page file are all existing documents; other files are
      // sorted by extension alone, for example "ZIP" or "RAR" as archives.
      if (target.kind != TargetKind::kFile || IsPageExtension(ext)) {
        object.kind = ObjectKind::kExistingDocument;
      } else if (ext == "ZIP" || ext == "RAR") {
        object.kind = ObjectKind::kArchive;
      } else if (ext == "EXE" || ext == "COM") {
        object.kind = ObjectKind::kExecutable;
      } else {
        object.kind = ObjectKind::kOtherFile;
      }
      // The name on disk is looked up only when letter case is checked or anchors must be read;
      // otherwise the resolved path is used.
      const std::string real =
          options_.strict_case || (page && fragment) ? RealName(target) : target.path;
      // A target that cannot be read has no anchors to look for: it says why,
      // and the link itself is not called broken.
      std::optional<std::string> anchor_message;
      FindingKind anchor_finding = FindingKind::kBrokenAnchor;
      if (page && fragment) {
        const std::shared_ptr<const Result<AnchorSet>> anchors =
            site_.AnchorsOf(real, options_.max_page_bytes);
        if (services_.inputs != nullptr) services_.inputs->AnchorsRead(real, *anchors);
        // A target whose anchors cannot be read keeps its kind and logs an unreadable finding;
        // only an anchor that is missing turns the row into kBrokenAnchor.
        if (!*anchors) {
          anchor_message = UnreadableAnchorsMessage(anchors->error());
          anchor_finding = FindingKind::kUnreadable;
        } else if (!AnchorFound(**anchors, *fragment)) {
          anchor_message = std::string(kBrokenAnchorMessage);
          object.kind = ObjectKind::kBrokenAnchor;
        }
      }
      // The limit is set before AddRow so the new row already shows it. Folders and the page
      // itself are never tested against it.
      object.over_size_limit = target.kind == TargetKind::kFile && OverSizeLimit(object, target);
      const std::size_t index = services_.view->AddRow(object);
      // Findings are numbered in this order: a letter-case warning, then the anchor error, then
      // the size warning.
      CheckLetterCase(index, object, target, real);
      if (anchor_message) {
        log_.AppendFinding(
            Severity::kError, ++errors_, object.line,
            log_.form() == LogForm::kHtml ? EscapeHtml(*anchor_message) : *anchor_message);
        Report(anchor_finding, Severity::kError, index, object, *anchor_message);
      }
      if (target.kind == TargetKind::kFile) CheckTargetSize(index, object, target);
      return;
    }

    // Here Lookup found nothing: the error is logged and reported before any repair, and it stays
    // counted even if the repair succeeds.
    object.kind = ObjectKind::kBrokenLink;
    const std::size_t index = services_.view->AddRow(object);
    log_.AppendFinding(Severity::kError, ++errors_, object.line, kBrokenLinkMessage);
    Report(FindingKind::kBrokenLink, Severity::kError, index, object, kBrokenLinkMessage);
    if (options_.action_bl == BrokenLinkAction::kAutoRepair) Repair(index, object, target);
  }

  /// The target's path as it is on disk (the page itself as the run names it).
  std::string RealName(const LinkTarget& target) {
    if (target.kind == TargetKind::kThisPage) return target.path;
    // If Resolve finds no name on disk, the path as resolved is used.
    std::string real = lookup_.Resolve(target.path).value_or(target.path);
    if (services_.inputs != nullptr) services_.inputs->NameLookedUp(target.path, real);
    return real;
  }

  void CheckLetterCase(std::size_t index, const LinkObject& object, const LinkTarget& target,
                       const std::string& real) {
    // The lookup takes the name as written whenever it exists.
    if (!options_.strict_case || target.kind == TargetKind::kThisPage || real == target.path) {
      return;
    }
    const std::string message = LetterCaseMessage(real, log_.form());
    log_.AppendFinding(Severity::kWarning, ++warnings_, object.line, message);
    Report(FindingKind::kLetterCase, Severity::kWarning, index, object, message);
  }

  void Report(FindingKind kind, Severity severity, std::size_t index, const LinkObject& object,
              std::string_view message) {
    Finding finding;
    finding.kind = kind;
    finding.severity = severity;
    finding.line = object.line;
    finding.column = object.column;
    finding.link = object.link;
    // Reports keep a plain, single-line message whatever form the log has.
    finding.message = PlainMessage(message);
    finding.row = index;
    findings_.Add(finding);
    services_.view->AddFinding(finding);
  }

  void Repair(std::size_t index, LinkObject object, const LinkTarget& target) {
    // A folder has no document to create.
    bool repaired = false;
    // Only a file target can be repaired; a folder, or a run with no repairer, logs the
    // not-repaired outcome.
    if (target.kind == TargetKind::kFile && services_.repairer != nullptr) {
      repaired =
          services_.repairer->Repair(base_.page, object.link, target.path, confine_folder_).ok();
      // Even a repair that failed may have made folders and copied files.
      lookup_.Forget();
      site_.FilesChanged();
    }
    if (!repaired) {
      log_.AppendRepairOutcome(kNotRepairedOutcome);
      return;
    }
    object.kind = ObjectKind::kRepairedLink;
    // The size is read again from disk after the repair; if it cannot be read, it counts as 0.
    object.size = FileSize(target.path).value_or(0);
    services_.view->UpdateRow(index, object);
    log_.AppendRepairOutcome(kRepairedOutcome);
  }

  void CheckSrc(LinkObject object, std::string_view local) {
    LinkTarget target;
    Resolve(object, local, target);
    services_.view->IncrementProcessedObjects();
    ++processed_;

    if (const auto found = Lookup(target)) {
      // Any target that exists becomes a present src, including a folder; a folder is not tested
      // against a size limit.
      object.kind = ObjectKind::kPresentSrc;
      object.size = *found;
      object.over_size_limit = target.kind != TargetKind::kFolder && OverSizeLimit(object, target);
      const std::size_t index = services_.view->AddRow(object);
      // RealName is called only under strict_case, so the CheckLetterCase call does not cost a
      // lookup otherwise.
      if (options_.strict_case) CheckLetterCase(index, object, target, RealName(target));
      if (target.kind != TargetKind::kFolder) CheckTargetSize(index, object, target);
      return;
    }
    object.kind = ObjectKind::kMissingSrc;
    const std::size_t index = services_.view->AddRow(object);
    // No log entry and no rating point, but other programs fail on it.
    Report(FindingKind::kMissingObject, Severity::kError, index, object,
           "The object refers to a file that does not exist.");
  }

  bool OverSizeLimit(const LinkObject& object, const LinkTarget& target) const {
    // A target with no known size is checked as 0 bytes.
    return !CheckSize(target.extension, object.size.value_or(0), options_.ext_max_sizes);
  }

  /// Logs and reports the size warning of a row found over its limit.
  void CheckTargetSize(std::size_t index, const LinkObject& object, const LinkTarget& target) {
    // The message is built twice: escaped for an HTML log, and plain for the report.
    if (!object.over_size_limit) return;
    log_.AppendFinding(Severity::kWarning, ++warnings_, object.line,
                       SizeWarningMessage(object.attribute, object.link, target.path, log_.form()));
    Report(FindingKind::kSizeLimit, Severity::kWarning, index, object,
           SizeWarningMessage(object.attribute, object.link, target.path, LogForm::kPlainText));
  }

  const LinkBase base_;
  const std::string confine_folder_;
  const RunOptions& options_;
  const RunServices& services_;
  SiteContext& site_;
  LogBody log_;
  LayoutChecks layout_;
  FileLookup own_lookup_;
  FileLookup& lookup_;
  ScanState scan_state_;
  struct WebRow {
    std::size_t index;
    LinkObject object;
  };
  // The rows are kept in scan order, each with the view row index it was given, so answers can
  // update both.
  std::vector<WebRow> web_rows_;
  std::int64_t warnings_ = 0;
  std::int64_t errors_ = 0;
  std::int64_t processed_ = 0;
  std::int64_t unchecked_ = 0;
  WebLinkTally web_links_;
  FindingTally findings_;
};

/// The run after the rewrites, if any (`rewrites` is null when none were
/// asked for).
RunOutcome CheckPage(const std::string& page, const PageRewrites* rewrites,
                     const RunOptions& options, const RunServices& services) {
  // The scan reads the page as the rewrites left it.
  Result<std::string> read = ReadFile(page, options.max_page_bytes);
  // An unreadable page ends the run before the view is marked busy.
  if (!read) return UnreadableOutcome(page, read.error(), services.view);
  std::string contents = std::move(read).value();
  if (services.inputs != nullptr) services.inputs->PageRead(contents);
  RunOutcome outcome;
  services.view->SetBusy(true);
  outcome.log_file = options.log_file;

  const std::string report_template = services.data_folder + std::string(kReportTemplateName);
  bool web_log = options.web_log;
  // With no log written, the outcome names no log file.
  if (!options.write_log) {
    outcome.log_file.clear();
  } else if (!FileExists(report_template)) {
    outcome.notices.push_back({RunNotice::Kind::kReportTemplateMissing, kMissingTemplateMessage});
    web_log = false;
    outcome.fell_back_to_plain_text = true;
  }
  outcome.viewer = ViewerOf(options, outcome.fell_back_to_plain_text);

  const std::string page_title = FileTitle(page);
  // The header names the page's size before any rewrite.
  const std::string page_size =
      std::to_string(rewrites != nullptr ? rewrites->size_before : contents.size());
  SiteContext own_site;
  // The site context from services lets several pages share anchors, file changes and the banner;
  // otherwise one is kept for this page only.
  SiteContext& site = services.site != nullptr ? *services.site : own_site;
  PageRun run(page, options, services, site, web_log ? LogForm::kHtml : LogForm::kPlainText);
  // A plain log gets its header as the first text; an HTML log gets its fields from the template
  // when it is finished.
  if (!web_log) run.log().Append(ReportHeader(page_title, page_size));
  services.view->SetProgress(10);

  if (rewrites != nullptr) {
    outcome.rewrite_error = rewrites->error;
    outcome.notices.insert(outcome.notices.end(), rewrites->notices.begin(),
                           rewrites->notices.end());
  }
  // The log is a numbered copy of every line and the findings: it goes out
  // to its file as it grows rather than being kept, or is dropped as it
  // grows when no log is written.
  std::optional<LogWriter> log_writer;
  if (options.write_log) {
    log_writer.emplace(options.log_file, web_log ? LogForm::kHtml : LogForm::kPlainText);
  }
  services.view->SetProgress(20);

  std::int64_t n = 0;
  if (contents.empty()) {
    // An empty page still gives one numbered empty line; that line is not drained here and stays
    // in the log body until the finish call.
    run.ProcessLine(++n, {});
  } else {
    ForEachLine(contents, [&](const TextLine& line) {
      run.ProcessLine(++n, line.text);
      if (log_writer) {
        // Each line's text and findings go to the file as soon as the line is done, so the body
        // only ever holds one line's worth.
        log_writer->Drain(run.log());
      } else {
        run.log().Clear();
      }
    });
  }
  // Web link errors are numbered after all line findings, and layout findings come after those.
  run.AskWebLinks();
  // The page's text is not needed any more; the log still is.
  std::string().swap(contents);
  if (options.layout) run.AddLayoutFindings();
  services.view->SetProgress(70);

  outcome.processed = run.processed();
  outcome.unchecked = run.unchecked();
  outcome.web_links = run.web_links();
  outcome.findings = run.findings();
  outcome.layout = run.layout();
  outcome.warnings = run.warnings();
  outcome.errors = run.errors();
  // The rating uses the totals, including web link and layout findings.
  outcome.rating = RatePage(outcome.errors, outcome.warnings);
  if (!web_log) {
    run.log().Append(
        ReportFooter(page_title, page_size, outcome.warnings, outcome.errors, outcome.rating));
  }
  services.view->SetTotals(outcome.warnings, outcome.errors);

  // With no log to write, the run ends here without checking the log path, the banner or the
  // viewer.
  if (!log_writer) {
    services.view->SetProgress(100);
    services.view->SetBusy(false);
    return outcome;
  }
  // Writing the log over the page would destroy the page, so the writer is abandoned and the
  // failure is reported.
  if (IsSameFile(options.log_file, page)) {
    log_writer->Abandon();
    outcome.log_error = Error{"the log file " + options.log_file + " is the page itself",
                              "choose another log folder"};
  } else {
    Status written;
    if (web_log) {
      // A template that cannot be read gives an empty log, as FillTemplate does.
      const Result<std::string> template_text = ReadFile(report_template);
      written = log_writer->FinishHtml(run.log(), template_text ? *template_text : std::string(),
                                       ReportFields(page_title, page_size, outcome.warnings,
                                                    outcome.errors, {}, outcome.rating));
    } else {
      written = log_writer->FinishPlainText(run.log());
    }
    if (!written) outcome.log_error = written.error();
  }
  // The banner is copied only for an HTML log that was written.
  if (outcome.log_error) {
    outcome.notices.push_back({RunNotice::Kind::kLogNotWritten,
                               "The log was not written: " + outcome.log_error->Message()});
  } else if (web_log) {
    // Pages of a site run share log folders: each folder gets the banner once.
    const Status copied = site.CopyBannerOnce(services.data_folder, FolderOf(options.log_file));
    if (!copied) {
      outcome.banner_warning = copied.error();
      outcome.notices.push_back({RunNotice::Kind::kBannerNotCopied,
                                 "The banner was not copied: " + copied.error().Message()});
    }
  }
  services.view->SetProgress(100);

  // The viewer is started only for a log that was written.
  if (options.show_log && !outcome.log_error) {
    if (const Status shown =
            services.shell->Open(outcome.viewer, options.log_file, FolderOf(options.log_file));
        !shown) {
      outcome.notices.push_back({RunNotice::Kind::kViewerNotStarted,
                                 "The log was not shown: " + shown.error().Message()});
    }
  }
  services.view->SetBusy(false);
  return outcome;
}

}  // namespace

std::string ViewerOf(const RunOptions& options, bool fell_back_to_plain_text) {
  // An empty viewer option also falls back to the default viewer.
  if (fell_back_to_plain_text || options.default_viewer.empty()) return kDefaultViewer;
  return options.default_viewer;
}

RunOutcome UnreadableOutcome(const std::string& path, const Error& error, ResultsView* view) {
  RunOutcome outcome;
  outcome.page_error = error;
  // An unreadable page rates 0 and carries exactly one error finding, so errors is taken from the
  // tally.
  outcome.rating = 0;
  outcome.notices.push_back({RunNotice::Kind::kPageUnreadable, error.Message()});
  Finding finding;
  finding.kind = FindingKind::kUnreadable;
  finding.link = path;
  finding.message = error.Message();
  outcome.findings.Add(finding);
  outcome.errors = outcome.findings.errors;
  // The view is optional here, and nothing is shown when it is null.
  if (view != nullptr) view->AddFinding(finding);
  return outcome;
}

Result<PageRewrites> RewriteForRun(const std::string& page, const RunOptions& options) {
  const Result<std::string> read = ReadFile(page, options.max_page_bytes);
  // The read comes first so size_before records the page before any rewrite, even when no rewrite
  // is asked for.
  if (!read) return read.error();
  PageRewrites rewrites;
  rewrites.size_before = read->size();
  if (!options.opt_for_local && !options.erase_empty_lines) return rewrites;
  // A page is rewritten only where it really is inside the site: a link
  // named as a page must not take a rewrite to a file outside it.
  const std::string root = SiteRootOf(LinkBase{page, options.site_root});
  // Both real locations must exist; if either one cannot be found, the page is treated as outside
  // the site.
  const std::optional<std::string> real_root = RealLocation(root);
  const std::optional<std::string> real_page = RealLocation(page);
  if (!real_root || !real_page || !IsWithinFolder(*real_page, *real_root)) {
    rewrites.error = Error{"cannot rewrite " + page, "it lies outside the site root " + root +
                                                         " once links are followed, so it was "
                                                         "left as it is"};
    // The notice is named after the first rewrite that was asked for, because neither of them
    // runs.
    rewrites.notices.push_back({options.opt_for_local ? RunNotice::Kind::kLocalUseFailed
                                                      : RunNotice::Kind::kEmptyLinesFailed,
                                rewrites.error->Message()});
    return rewrites;
  }
  if (options.opt_for_local) {
    if (const Result<LocalUseOutcome> local =
            OptimizeForLocalUse(page, options.site_root, options.max_page_bytes);
        !local) {
      rewrites.error = local.error();
      rewrites.notices.push_back({RunNotice::Kind::kLocalUseFailed,
                                  LocalUseFailureMessage(page, local.error().Message())});
    }
  }
  // Erasing runs even after a local-use failure; when both fail, error keeps the last one, while
  // notices keep both.
  if (options.erase_empty_lines) {
    if (const Status erased = EraseEmptyLines(page, options.max_page_bytes); !erased) {
      rewrites.error = erased.error();
      rewrites.notices.push_back(
          {RunNotice::Kind::kEmptyLinesFailed,
           "cannot erase the empty lines of " + page + ": " + erased.error().Message()});
    }
  }
  return rewrites;
}

RunOutcome ProcessPage(const std::string& page, const RunOptions& options,
                       const RunServices& services) {
  // Without rewrites, the page is read only once, in CheckPage.
  if (options.opt_for_local || options.erase_empty_lines) {
    return ProcessRewrittenPage(page, RewriteForRun(page, options), options, services);
  }
  return CheckPage(page, nullptr, options, services);
}

RunOutcome ProcessRewrittenPage(const std::string& page, const Result<PageRewrites>& rewritten,
                                const RunOptions& options, const RunServices& services) {
  // Only a page the rewrite could not read ends the run here; rewrite failures after reading
  // travel in rewrite_error and notices, and the check still runs.
  if (!rewritten) return UnreadableOutcome(page, rewritten.error(), services.view);
  return CheckPage(page, &*rewritten, options, services);
}

}  // namespace quorvel
