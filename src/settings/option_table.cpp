/*
 * Defines the program's one option table and the conversions that load and save its stored rows. A
 * row can carry a command-line name and its negation, a stored section and key, a default, a value
 * kind with limits or choices, help text, the member it sets, and a check that returns an empty
 * string for a good value or a message otherwise. Saving turns a member into text with a Text
 * overload, and loading turns the text back with the matching Read overload, both through
 * WithStoredMember. That helper acts only on members of DesktopOptions or its RunOptions, so rows
 * whose member is in CommandOptions are never loaded or saved through it.
 */
#include "settings/option_table.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "foundation/shell.h"
#include "foundation/text_utils.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

using namespace settings;
using enum OptionValue;
using enum OptionGroup;
using enum OptionRepeat;
using R = RunOptions;
using D = DesktopOptions;
using C = CommandOptions;

// Returns the text after the first '=', or an empty view when there is none: "GIF=2000" gives
// "2000" and "GIF" gives "". SizeLimitProblem then refuses that empty size.
std::string_view AfterEquals(std::string_view value) {
  const auto eq = value.find('=');
  return eq == std::string_view::npos ? std::string_view() : value.substr(eq + 1);
}

// Puts double quotes around a refused value in the messages, so an empty or blank value still
// shows.
std::string Quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

// Checks a --limit value: an empty result means the value is good, and anything else is the
// message to show. Only the part after the first '=' is looked at.
std::string SizeLimitProblem(std::string_view value) {
  const std::string_view size = AfterEquals(value);
  // The size must be 1 to 18 ASCII digits. Eighteen digits stay below 10^18, so any accepted size
  // fits a signed 64-bit integer. "GIF=2000" passes, while "GIF=2k", "GIF=" and "GIF=-1" do not.
  const bool digits =
      !size.empty() && size.size() <= 18 &&
      std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) return {};
  return "--limit takes EXT=SIZE with SIZE a whole number of bytes, got " + Quoted(value);
}

// Checks a --report value: the text before the first '=' must name an output format, and at least
// one character must follow the '='. "json=out.json" passes, while "json=", "=out.json" and
// "xml=a" fail.
std::string ReportProblem(std::string_view value) {
  const auto eq = value.find('=');
  if (eq != std::string_view::npos && eq + 1 < value.size() &&
      OutputFormatNamed(value.substr(0, eq))) {
    return {};
  }
  return "--report takes FORMAT=FILE with FORMAT one of table, tsv, json, junit or sarif, got " +
         Quoted(value);
}

std::string SiteUrlProblem(std::string_view value) {
  std::string lower(value.substr(0, 8));
  for (char& c : lower) c = LowerAscii(c);
  // The length of the matched scheme: 8 for https, 7 for http, or 0 when neither matches.
  const std::size_t scheme = lower.starts_with("https://")  ? 8
                             : lower.starts_with("http://") ? 7
                                                            : 0;
  if (scheme > 0 && value.size() > scheme && value[scheme] != '/') return {};
  return "--site-url takes an http or https address such as https://example.com/, got " +
         Quoted(value);
}

// Where the dialogs that choose a program open on the first start.
constexpr const char* kProgramsFolder = "/usr/bin";

// The stored section and key names are what users' saved settings hold:
// they never change. The stored options come in the order they are saved.
constexpr Option kTable[] = {
    {.section = kGeneral,
     .key = "LastPath1",
     .machine_default = MachineDefault::kHomeFolder,
     .help = "where the page dialog last opened",
     .field = &D::page_folder},
    {.section = kGeneral,
     .key = "LastPath2",
     .fallback = kProgramsFolder,
     .help = "where the template editor dialog last opened",
     .field = &D::editor_folder},
    {.section = kGeneral,
     .key = "LastPath3",
     .fallback = kProgramsFolder,
     .help = "where the viewer dialog last opened",
     .field = &D::viewer_folder},
    {.name = "--autorepair",
     .off_name = "--ignore-broken",
     .section = kOptions,
     .key = "FillMode",
     .fallback = "0",
     .group = kChanges,
     .help = "repair broken links from templates, or leave them",
     .shown_default = "leave them",
     .field = &R::action_bl},
    {.name = "--layout",
     .off_name = "--no-layout",
     .section = kOptions,
     .key = "LayoutChecks",
     .fallback = "0",
     .group = kChecks,
     .help = "check the page's skeleton tags",
     .shown_default = "off",
     .field = &R::layout},
    {.name = "--local",
     .off_name = "--no-local",
     .section = kOptions,
     .key = "OptimizeLocal",
     .fallback = "0",
     .group = kChanges,
     .help = "rewrite root-relative links for local use",
     .shown_default = "off",
     .field = &R::opt_for_local},
    {.name = "--erase-empty-lines",
     .off_name = "--keep-empty-lines",
     .section = kOptions,
     .key = "EraseEmptyLines",
     .fallback = "0",
     .group = kChanges,
     .help = "remove the page's empty lines",
     .shown_default = "keep",
     .field = &R::erase_empty_lines},
    {.name = "--every-link",
     .off_name = "--first-links",
     .section = kOptions,
     .key = "EveryLink",
     .fallback = "1",
     .group = kChecks,
     .help = "check every link of a line, or only the first href and the first src",
     .shown_default = "every",
     .field = &R::every_link},
    {.name = "--check-anchors",
     .off_name = "--no-check-anchors",
     .section = kOptions,
     .key = "CheckAnchors",
     .fallback = "0",
     .group = kChecks,
     .help = "a link's #name must exist in its page",
     .shown_default = "off",
     .field = &R::check_anchors},
    {.name = "--strict-case",
     .off_name = "--no-strict-case",
     .section = kOptions,
     .key = "StrictCase",
     .fallback = "0",
     .group = kChecks,
     .help = "warn when a link finds its file only by ignoring letter case",
     .shown_default = "off",
     .field = &R::strict_case},
    {.name = "--check-web",
     .off_name = "--no-check-web",
     .section = kOptions,
     .key = "CheckWeb",
     .fallback = "0",
     .group = kWeb,
     .help = "ask the servers of web links whether the links work; nothing is asked without it",
     .shown_default = "off",
     .field = &R::check_web},
    {.name = "--root",
     .section = kOptions,
     .key = "SiteRoot",
     .value = kFolder,
     .value_name = "DIR",
     .group = kChecks,
     .help = "site root: where links starting with '/' are looked for",
     .shown_default = "the one folder given, else the page's folder",
     .field = &R::site_root},
    {.section = kOptions,
     .key = "ARDefEditor",
     .fallback = kDesktopOpener,
     .help = "the program that edits templates",
     .field = &D::template_editor},
    {.section = kOptions,
     .key = "ResultsWidth",
     .fallback = "0",
     .help = "the results window's width; 0 until it was first closed",
     .field = &D::results_width},
    {.section = kOptions,
     .key = "ResultsHeight",
     .fallback = "0",
     .help = "the results window's height; 0 until it was first closed",
     .field = &D::results_height},
    {.section = kOptions,
     .key = "ResultsColumns",
     .help = "the results list's column widths, order and hidden columns, as its header saves "
             "them; empty until the results window was first closed",
     .field = &D::results_columns},
    {.name = "--log-folder",
     .section = kLogFile,
     .key = "LogFilePath",
     .machine_default = MachineDefault::kLogFolder,
     .value = kFolder,
     .value_name = "DIR",
     .group = kLog,
     .help = "folder of log.txt or log.html",
     .shown_default = "$TMPDIR, else /tmp",
     .field = &R::log_folder},
    {.name = "--viewer",
     .section = kLogFile,
     .key = "DefaultViewer",
     .fallback = kDesktopOpener,
     .value = kCommand,
     .value_name = "PROGRAM",
     .group = kLog,
     .help = "program that opens the log",
     .shown_default = kDesktopOpener,
     .field = &R::default_viewer},
    {.name = "--show-log",
     .off_name = "--no-show-log",
     .section = kLogFile,
     .key = "ShowLog",
     .fallback = "0",
     .group = kLog,
     .help = "open the log in the viewer afterwards",
     .shown_default = "off",
     .field = &R::show_log},
    {.section = kLogFile,
     .key = "RemoveLog",
     .fallback = "0",
     .help = "remove the log when the program closes",
     .field = &D::remove_log},
    {.section = kLogFile,
     .key = "SentToRecycleBin",
     .fallback = "0",
     .help = "a removed log goes to the trash",
     .field = &D::send_to_trash},
    {.name = "--no-log",
     .group = kLog,
     .help = "write no logs and no index: the output and the reports only",
     .field = &C::no_log},
    {.name = "--html-log",
     .off_name = "--text-log",
     .section = kLogFile,
     .key = "HTMLLog",
     .fallback = "0",
     .group = kLog,
     .help = "write the log as HTML or as plain text",
     .shown_default = "text",
     .field = &R::web_log},

    {.name = "--limit",
     .section = kObjectsSizes,
     .value = kText,
     .value_name = "EXT=SIZE",
     .repeat = kSizeLimit,
     .group = kChecks,
     .help = "size limit in bytes for files ending in EXT; repeatable, replacing the saved "
             "limits",
     .check = &SizeLimitProblem},
    {.name = "--rule",
     .section = kAutoRepair,
     .value = kText,
     .value_name = "CRITERIA=TEMPLATE",
     .repeat = kRule,
     .group = kChanges,
     .help = "AutoRepair rule for this run; repeatable, tried in order, replacing the saved "
             "rules"},

    {.name = "--web-timeout",
     .fallback = "20",
     .value = kNumber,
     .value_name = "SECONDS",
     .min = 1,
     .max = 100000,
     .group = kWeb,
     .help = "the most one web link may take",
     .shown_default = "20",
     .field = &C::web_timeout_seconds},
    {.name = "--web-jobs",
     .fallback = "32",
     .value = kNumber,
     .value_name = "N",
     .min = 1,
     .max = 100000,
     .group = kWeb,
     .help = "web requests at once",
     .shown_default = "32",
     .field = &C::web_jobs},
    {.name = "--web-jobs-per-host",
     .fallback = "4",
     .value = kNumber,
     .value_name = "N",
     .min = 1,
     .max = 100000,
     .group = kWeb,
     .help = "web requests at once to one host",
     .shown_default = "4",
     .field = &C::web_jobs_per_host},
    {.name = "--exclude",
     .value = kPattern,
     .value_name = "REGEX",
     .repeat = kEach,
     .group = kChecks,
     .help = "links matching REGEX (RE2 syntax) as written are listed, not checked: web links are "
             "not asked, "
             "local ones not looked up; repeatable",
     .field = &C::web_excludes},
    {.name = "--exclude-path",
     .value = kText,
     .value_name = "GLOB",
     .repeat = kEach,
     .group = kChecks,
     .help = "leave the pages and folders GLOB matches out of a site run: a GLOB without '/' "
             "matches a name, one with '/' the path below the site root; repeatable",
     .field = &C::exclude_paths},
    {.name = "--site-url",
     .value = kText,
     .value_name = "URL",
     .group = kChecks,
     .help = "the deployed site's address: links starting with it are checked as files below "
             "the site root, not asked over the network",
     .field = &C::site_url,
     .check = &SiteUrlProblem},
    {.name = "--insecure",
     .group = kWeb,
     .help = "take any certificate of an https link, even a self-signed or expired one",
     .field = &C::insecure},
    {.name = "--ca-file",
     .value = kFile,
     .value_name = "FILE",
     .group = kWeb,
     .help = "trust the certificates in this PEM file besides the system's",
     .shown_default = "$CURL_CA_BUNDLE, else $SSL_CERT_FILE",
     .field = &C::ca_file},
    {.name = "--user-agent",
     .value = kText,
     .value_name = "TEXT",
     .group = kWeb,
     .help = "the User-Agent header of web requests",
     .shown_default = "Quorvel/VERSION",
     .field = &C::user_agent},
    {.name = "--header",
     .value = kText,
     .value_name = "HEADER",
     .repeat = kEach,
     .group = kWeb,
     .help = "send 'Name: value' with every web request; repeatable",
     .field = &C::headers},
    {.name = "--accept",
     .fallback = "200-299",
     .value = kText,
     .value_name = "STATUSES",
     .group = kWeb,
     .help = "HTTP statuses that mean a web link works, such as 200-299,403",
     .shown_default = "200-299",
     .field = &C::accept},
    {.name = "--max-retries",
     .fallback = "2",
     .value = kNumber,
     .value_name = "N",
     .min = 0,
     .max = 100,
     .group = kWeb,
     .help = "ask again after a 429 or 503, when Retry-After says or after 1, 2, 4... s, "
             "within --web-timeout",
     .shown_default = "2",
     .field = &C::max_retries},
    {.name = "--max-redirects",
     .fallback = "10",
     .value = kNumber,
     .value_name = "N",
     .min = 0,
     .max = 100,
     .group = kWeb,
     .help = "redirects followed before a web link counts as broken",
     .shown_default = "10",
     .field = &C::max_redirects},
    {.name = "--cache-age",
     .fallback = "1d",
     .value = kText,
     .value_name = "AGE",
     .group = kWeb,
     .help = "working answers of earlier runs younger than AGE (s, m, h, d or w) are not asked "
             "again",
     .shown_default = "1d",
     .field = &C::cache_age},
    {.name = "--no-cache",
     .group = kWeb,
     .help = "neither take web answers from earlier runs nor keep any",
     .field = &C::no_cache},
    {.name = "--jobs",
     .short_name = "-j",
     .fallback = "0",
     .value = kNumber,
     .value_name = "N",
     .min = 1,
     .max = 1024,
     .help = "pages checked at once in a site run",
     .shown_default = "one per processor",
     .field = &C::jobs},
    {.name = "--max-page-size",
     .fallback = "64",
     .value = kNumber,
     .value_name = "MB",
     .min = 1,
     .max = 1048576,
     .help = "pages, and pages whose anchors are looked for, larger than this are reported as "
             "too large to check",
     .shown_default = "64",
     .field = &C::max_page_size_mb},
    {.name = "--no-settings",
     .help = "start from the first-start defaults, not from the options the desktop program "
             "saved",
     .field = &C::no_settings},
    {.name = "--format",
     .fallback = "table",
     .value = kChoice,
     .value_name = "FORMAT",
     .choices = "table tsv json junit sarif",
     .help = "output form: table, tsv, json, junit or sarif",
     .shown_default = "table",
     .field = &C::format},
    {.name = "--output",
     .value = kFile,
     .value_name = "FILE",
     .help = "write the output to FILE, not to standard output; FILE is replaced only once "
             "the run is complete",
     .field = &C::output},
    {.name = "--state",
     .value = kFile,
     .value_name = "FILE",
     .help = "keep what a site run found in FILE; the next run checks only what changed",
     .field = &C::state},
    {.name = "--report",
     .value = kText,
     .value_name = "FORMAT=FILE",
     .repeat = kEach,
     .help = "also write the report in FORMAT (table, tsv, json, junit or sarif) to FILE, "
             "replaced only once the run is complete; repeatable",
     .field = &C::reports,
     .check = &ReportProblem},
    {.name = "--config",
     .value = kFile,
     .value_name = "FILE",
     .help = "read options from this TOML file; flags override it",
     .shown_default = "quorvel.toml in the current folder, if there is one",
     .field = &C::config},
    {.name = "--progress",
     .help = "print a progress line every 10 s when standard error is not a terminal (on a "
             "terminal one status line is always shown)",
     .field = &C::progress},
    {.name = "--quiet",
     .short_name = "-q",
     .help = "print nothing on standard error but errors: no progress, notices or warnings",
     .field = &C::quiet},
    {.name = "--color",
     .fallback = "auto",
     .value = kChoice,
     .value_name = "WHEN",
     .choices = "auto always never",
     .help = "colour problems red and warnings yellow: auto (on a terminal, unless NO_COLOR is "
             "set), always or never",
     .shown_default = "auto",
     .field = &C::color},
    {.name = "--help", .short_name = "-h", .help = "show this text", .field = &C::help},
    {.name = "--version", .short_name = "-V", .help = "show the version", .field = &C::version},
};

/// The class a member pointer belongs to; void for std::monostate.
template <typename M>
struct Holder {
  using type = void;
};
// Matches a pointer to a data member of class C and yields C: bool RunOptions::* gives RunOptions,
// and std::string DesktopOptions::* gives DesktopOptions.
template <typename T, typename C>
struct Holder<T C::*> {
  using type = C;
};

/// Calls `act` with the stored member `field` names, wherever DesktopOptions
/// keeps it: those of RunOptions live in DesktopOptions::run. Does nothing
/// for an option that is not stored.
template <typename Options, typename Act>
void WithStoredMember(Options& options, const OptionField& field, Act act) {
  // std::visit instantiates the lambda for every alternative of OptionField, and if constexpr
  // compiles a member access only for the class it fits. Members of any other class, such as
  // CommandOptions, fall through both branches, as does an alternative whose Holder is void, so
  // `act` is not called for them.
  std::visit(
      [&](auto member) {
        using Class = typename Holder<decltype(member)>::type;
        if constexpr (std::is_same_v<Class, RunOptions>) {
          // RunOptions is not a base of DesktopOptions but its `run` member, so the pointer is
          // applied to that member.
          act(options.run.*member);
        } else if constexpr (std::is_same_v<Class, DesktopOptions>) {
          act(options.*member);
        }
      },
      field);
}

// A value's stored text: a flag as "1" or "0", a number in decimal, text unchanged, and the
// broken-link action as its enumerator's number. These are the forms the Read overloads below take
// back, such as FillMode "1" for AutoRepair.
std::string Text(bool flag) { return flag ? "1" : "0"; }
std::string Text(int number) { return std::to_string(number); }
std::string Text(const std::string& text) { return text; }
std::string Text(BrokenLinkAction action) { return std::to_string(static_cast<int>(action)); }

// Any stored number other than zero turns a flag on. How the text becomes a number is up to
// ReadStoredNumber; the tests expect " 2.6" to read as on and "0.4" as off.
void Read(std::string_view text, bool& flag) { flag = ReadStoredNumber(text) != 0; }
void Read(std::string_view text, int& number) { number = ReadStoredNumber(text); }
void Read(std::string_view text, std::string& value) { value = std::string(text); }
void Read(std::string_view text, BrokenLinkAction& action) {
  // Anything but AutoRepair's number is Ignore.
  action = ReadStoredNumber(text) == 1 ? BrokenLinkAction::kAutoRepair : BrokenLinkAction::kIgnore;
}

}  // namespace

// Maps a format's name to the OutputFormat at its position in the list, so "table" gives 0 and
// "sarif" gives 4, and the list must follow the enumerators' order. Matching is exact and
// case-sensitive, so "JSON" gives nullopt.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  constexpr std::string_view kNames[] = {"table", "tsv", "json", "junit", "sarif"};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (name == kNames[i]) return static_cast<OutputFormat>(i);
  }
  return std::nullopt;
}

// The whole table in declared order. Saving walks it in this order, so LastPath1, the first stored
// row, is the first key written.
std::span<const Option> OptionTable() { return kTable; }

// Finds the row that sets `field` by comparing whole OptionField variants, so both the alternative
// and the member pointer must match. The first such row is returned, or nullptr when no row sets
// it.
const Option* FindOption(const OptionField& field) {
  const auto found = std::find_if(std::begin(kTable), std::end(kTable),
                                  [&field](const Option& option) { return option.field == field; });
  return found == std::end(kTable) ? nullptr : &*found;
}

// The text an absent stored key takes. The page folder row (LastPath1) uses the caller's home
// folder and the log folder row (LogFilePath) the caller's log folder, because both depend on the
// machine and the user. Every other row takes its fallback, such as "0" for most flags, "1" for
// EveryLink and /usr/bin for the dialogs that choose a program.
std::string DefaultText(const Option& option, const OptionFolders& folders) {
  switch (option.machine_default) {
    case MachineDefault::kLogFolder:
      return folders.log_folder;
    case MachineDefault::kHomeFolder:
      return folders.home_folder;
    case MachineDefault::kNone:
      break;
  }
  return std::string(option.fallback);
}

// Turns a row's member into its stored text through the Text overload for the member's type. The
// text stays empty when the member is not in DesktopOptions or its RunOptions.
std::string StoredText(const DesktopOptions& options, const Option& option) {
  std::string text;
  WithStoredMember(options, option.field, [&text](const auto& value) { text = Text(value); });
  return text;
}

// Parses `text` into the row's member through the Read overload for its type. A row whose member
// lies elsewhere leaves `options` unchanged.
void SetFromStoredText(DesktopOptions& options, const Option& option, std::string_view text) {
  WithStoredMember(options, option.field, [text](auto& value) { Read(text, value); });
}

}  // namespace quorvel
