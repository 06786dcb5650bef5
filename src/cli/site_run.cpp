#include "cli/site_run.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "cli/ordered_pool.h"
#include "cli/ordered_repairs.h"
#include "cli/site_rewrites.h"
#include "cli/terminal_text.h"
#include "foundation/file_system.h"
#include "foundation/replacing_file.h"
#include "foundation/text_utils.h"
#include "log/html_fragments.h"
#include "log/report.h"

namespace quorvel::cli {

namespace {

/// Things a page is done with, kept for the next pages: the room of its
/// report's text (see PagePart::TakeRoom) and its thread's file lookups.
template <typename T>
class KeptForReuse final {
 public:
  explicit KeptForReuse(std::size_t most) : most_(most) {}

  std::optional<T> Take() {
    const std::lock_guard lock(mutex_);
    if (kept_.empty()) return std::nullopt;
    T thing = std::move(kept_.back());
    kept_.pop_back();
    return thing;
  }

  void Give(T thing) {
    const std::lock_guard lock(mutex_);
    if (kept_.size() < most_) kept_.push_back(std::move(thing));
  }

 private:
  std::size_t most_;
  std::mutex mutex_;
  std::vector<T> kept_;
};

std::string LogNameOf(const std::string& page_name, bool web_log) {
  return page_name + (web_log ? ".log.html" : ".log.txt");
}

/// A relative link in the HTML index to `relative`, a path below the index's
/// folder. It starts with "./" and every ':' is encoded, so a page named
/// "javascript:alert(1).htm" gives a link to that file and never a scheme.
std::string LinkTo(const std::string& relative) {
  std::string out = "./";
  for (const char c : relative) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '%' || c == '"' || c == '#' || c == '?' || c == '<' ||
        c == '>' || c == '\\' || c == ':' || c == '\'' || c == '&') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

/// Text from pages and file names as the text index shows it: every control
/// character as \xNN, so the index cannot drive a terminal that prints it
/// and a tab in a name cannot make a column.
std::string Shown(std::string_view text) { return ShowControlCharacters(text); }

/// The index of a site run's logs, written to its file line by line as
/// pages come in.
class LogIndex final {
 public:
  LogIndex(std::string path, bool html) : file_(std::move(path)), html_(html) {
    if (html_) {
      file_.Write(
          "<html>\r\n<head><meta charset=\"utf-8\"><title>Quorvel site report</title></head>\r\n"
          "<body>\r\n<h1>Quorvel site report</h1>\r\n<table border=\"1\">\r\n"
          "<tr><th>Page</th><th>Rating</th><th>Errors</th><th>Warnings</th><th>Log</th></tr>"
          "\r\n");
    } else {
      file_.Write("Quorvel site report\r\n\r\nPage\tRating\tErrors\tWarnings\tLog\r\n");
    }
  }

  /// A page that could not be read has no log and no rating: it says why.
  void Add(const std::string& page_name, const RunOutcome& outcome, bool log_named_html) {
    const std::string log = LogNameOf(page_name, log_named_html);
    const std::string rating =
        outcome.page_error ? std::string("-") : std::to_string(outcome.rating) + "/5";
    const std::string counts = rating + (html_ ? "</td><td>" : "\t") +
                               std::to_string(outcome.errors) + (html_ ? "</td><td>" : "\t") +
                               std::to_string(outcome.warnings);
    if (html_) {
      const std::string last =
          outcome.page_error
              ? "cannot be read: " + EscapeHtml(outcome.page_error->Message())
              : "<a href=\"" + EscapeHtml(LinkTo(log)) + "\">" + EscapeHtml(log) + "</a>";
      file_.Write("<tr><td>" + EscapeHtml(page_name) + "</td><td>" + counts + "</td><td>" + last +
                  "</td></tr>\r\n");
    } else {
      const std::string last =
          outcome.page_error ? "cannot be read: " + outcome.page_error->Message() : log;
      file_.Write(Shown(page_name) + '\t' + counts + '\t' + Shown(last) + "\r\n");
    }
  }

  Status Finish(const SiteTotals& totals) {
    std::string sums = "Pages: " + std::to_string(totals.pages) +
                       ", errors: " + std::to_string(totals.findings.errors) +
                       ", warnings: " + std::to_string(totals.findings.warnings);
    if (totals.unchecked > 0) {
      sums += ", links not checked: " + std::to_string(totals.unchecked);
    }
    if (html_) {
      file_.Write("</table>\r\n<p>" + sums + "</p>\r\n</body>\r\n</html>\r\n");
    } else {
      file_.Write("\r\n" + sums + "\r\n");
    }
    return file_.Commit();
  }

 private:
  ReplacingFile file_;
  bool html_;
};

/// A page as the checks get it: with its rewrites' outcome when the run
/// made them beforehand.
struct QueuedPage {
  SitePage page;
  const Result<PageRewrites>* rewritten = nullptr;
};

/// A page's check, and how it stood with the repairs when it ran.
struct CheckedPage {
  QueuedPage queued;
  PageResult result;
  /// Only for a check made ahead of its turn (see OrderedRepairs).
  std::optional<std::uint64_t> mark;
  bool wanted_repair = false;
};

}  // namespace

std::string SiteLogFolder(const std::string& log_folder) {
  std::string folder = log_folder;
  AddTrailingSlash(folder);
  return folder + "quorvel-site";
}

SiteRunOutcome RunSite(PageSource& pages, const RunOptions& options, const RunServices& services,
                       int jobs, OutputFormat format, ReportWriter& writer) {
  const std::string log_root = SiteLogFolder(options.log_folder);
  // The report template decides the logs' form as it does for one page.
  const bool template_missing =
      !FileExists(services.data_folder + std::string(kReportTemplateName));
  const bool web_log = options.web_log && !template_missing;
  SiteContext site;
  // Pages share log folders: each folder is made once, by the first page
  // that logs into it.
  std::mutex log_folders_mutex;
  std::map<std::string, Status> log_folders;
  const auto make_log_folder = [&](const std::string& folder) {
    const std::lock_guard lock(log_folders_mutex);
    auto made = log_folders.find(folder);
    if (made == log_folders.end()) made = log_folders.emplace(folder, MakePath(folder)).first;
    return made->second;
  };

  // Every page is rewritten before any is checked, so no page's rows depend
  // on whether a page it links to was rewritten yet.
  const bool rewrites = options.opt_for_local || options.erase_empty_lines;
  std::vector<SitePage> listed;
  std::vector<Result<PageRewrites>> rewritten;
  if (rewrites) {
    while (std::optional<SitePage> page = pages.Next()) listed.push_back(std::move(*page));
    rewritten = RewriteSite(listed, options, jobs);
  }
  std::size_t next_listed = 0;
  const auto next = [&]() -> std::optional<QueuedPage> {
    if (!rewrites) {
      std::optional<SitePage> page = pages.Next();
      if (!page) return std::nullopt;
      return QueuedPage{std::move(*page), nullptr};
    }
    if (next_listed == listed.size()) return std::nullopt;
    const std::size_t i = next_listed++;
    return QueuedPage{std::move(listed[i]), &rewritten[i]};
  };

  // Repairs are the only files that change while pages are checked: without
  // them every page can trust what earlier pages found on disk.
  const bool repairs = options.action_bl == BrokenLinkAction::kAutoRepair;
  OrderedRepairs ordered_repairs(services.repairer, site);
  // One job checks every page in its turn; more check ahead of it.
  const bool ahead = repairs && jobs > 1;
  // Pages in flight: at most `jobs` being checked and 2 * `jobs` waiting.
  const std::size_t in_flight = 3 * static_cast<std::size_t>(std::max(jobs, 1));
  KeptForReuse<std::unique_ptr<FileLookup>> lookups(in_flight);
  KeptForReuse<std::string> spare_room(in_flight);

  const auto check = [&](const QueuedPage& queued, BrokenLinkRepairer& repairer) {
    const SitePage& page = queued.page;
    if (page.error) {
      // A folder the walk could not list: its pages are unknown.
      PageResult result{page.path, page.name, {}, {}};
      PageReport report(MakePagePart(format, page.path, page.name), false);
      result.outcome = UnreadableOutcome(page.path, *page.error, &report);
      result.text = report.Finish(SummaryOf(page.path, result.outcome));
      return result;
    }
    RunOptions page_options = options;
    page_options.log_file = log_root + '/' + LogNameOf(page.name, options.web_log);
    page_options.log_folder = FolderOf(page_options.log_file);
    page_options.show_log = false;
    const Status log_folder_made = make_log_folder(page_options.log_folder);
    RunServices page_services = services;
    page_services.repairer = &repairer;
    page_services.site = &site;
    std::unique_ptr<FileLookup> lookup;
    if (!repairs) {
      // Room for the targets many pages share: the pages of a folder, their
      // pictures, style sheets and scripts.
      constexpr std::size_t kAnswers = 4096;
      lookup = lookups.Take().value_or(nullptr);
      if (!lookup) lookup = std::make_unique<FileLookup>(kAnswers);
    }
    page_services.lookup = lookup.get();
    PageResult result;
    result.page = page.path;
    result.name = page.name;
    // Web answers change rows after later ones came, so then rows wait.
    std::unique_ptr<PagePart> part = MakePagePart(format, page.path, page.name);
    part->TakeRoom(spare_room.Take().value_or(std::string()));
    PageReport report(std::move(part), options.check_web);
    page_services.view = &report;
    result.outcome =
        queued.rewritten != nullptr
            ? ProcessRewrittenPage(page.path, *queued.rewritten, page_options, page_services)
            : ProcessPage(page.path, page_options, page_services);
    result.text = report.Finish(SummaryOf(page.path, result.outcome));
    if (lookup) lookups.Give(std::move(lookup));
    // A log folder that could not be made is the better reason for a log
    // that was not written.
    if (!log_folder_made && result.outcome.log_error) {
      result.outcome.log_error = log_folder_made.error();
    }
    return result;
  };

  SiteRunOutcome outcome;
  outcome.totals.index = log_root + (web_log ? "/index.html" : "/index.txt");
  LogIndex index(outcome.totals.index, web_log);
  std::set<std::string> notices_seen;
  RunInOrder<CheckedPage>(
      next, jobs,
      [&](QueuedPage queued) {
        CheckedPage checked;
        if (ahead) {
          checked.mark = ordered_repairs.Mark();
          HeldRepairs held;
          checked.result = check(queued, held);
          checked.wanted_repair = held.wanted();
        } else {
          checked.result = check(queued, ordered_repairs);
        }
        checked.queued = std::move(queued);
        return checked;
      },
      [&](CheckedPage&& checked) {
        if (ahead && (checked.wanted_repair || !ordered_repairs.Unchanged(checked.mark))) {
          // The page's turn: the files are now as the pages before it left
          // them, and its own repairs are made.
          spare_room.Give(std::move(checked.result.text.body));
          checked.result = check(checked.queued, ordered_repairs);
        }
        PageResult& result = checked.result;
        outcome.totals.Add(result);
        index.Add(result.name, result.outcome, options.web_log);
        for (const RunNotice& notice : result.outcome.notices) {
          if (notice.kind == RunNotice::Kind::kLogNotWritten) continue;
          if (notices_seen.insert(notice.text).second) outcome.notices.push_back(notice.text);
        }
        if (result.outcome.log_error) {
          outcome.log_errors.push_back(result.name + ": " + result.outcome.log_error->Message());
        }
        if (result.outcome.page_error) ++outcome.unreadable_pages;
        if (result.outcome.rewrite_error) ++outcome.failed_rewrites;
        writer.AddPage(result);
        spare_room.Give(std::move(result.text.body));
      });

  if (const Status written = index.Finish(outcome.totals); !written) {
    outcome.log_errors.push_back("index: " + written.error().Message());
  } else if (options.show_log && services.shell != nullptr) {
    const std::string viewer = options.default_viewer.empty() || template_missing
                                   ? kDefaultViewer
                                   : options.default_viewer;
    services.shell->Open(viewer, outcome.totals.index, log_root);
  }
  writer.Finish(outcome.totals);
  return outcome;
}

}  // namespace quorvel::cli
