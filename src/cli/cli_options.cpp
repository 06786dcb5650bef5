#include "cli/cli_options.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "foundation/text_utils.h"

namespace quorvel::cli {

namespace {

/// Switches that set one option to true or false.
using Toggle = std::optional<bool> CommandLine::*;
const std::map<std::string_view, std::pair<Toggle, bool>>& Toggles() {
  static const std::map<std::string_view, std::pair<Toggle, bool>> toggles = {
      {"--layout", {&CommandLine::layout, true}},
      {"--no-layout", {&CommandLine::layout, false}},
      {"--every-link", {&CommandLine::every_link, true}},
      {"--first-links", {&CommandLine::every_link, false}},
      {"--check-web", {&CommandLine::check_web, true}},
      {"--no-check-web", {&CommandLine::check_web, false}},
      {"--check-anchors", {&CommandLine::check_anchors, true}},
      {"--no-check-anchors", {&CommandLine::check_anchors, false}},
      {"--strict-case", {&CommandLine::strict_case, true}},
      {"--no-strict-case", {&CommandLine::strict_case, false}},
      {"--local", {&CommandLine::local, true}},
      {"--no-local", {&CommandLine::local, false}},
      {"--erase-empty-lines", {&CommandLine::erase_empty_lines, true}},
      {"--keep-empty-lines", {&CommandLine::erase_empty_lines, false}},
      {"--html-log", {&CommandLine::html_log, true}},
      {"--text-log", {&CommandLine::html_log, false}},
      {"--show-log", {&CommandLine::show_log, true}},
      {"--no-show-log", {&CommandLine::show_log, false}},
  };
  return toggles;
}

/// A whole number from 1 to 100000, as typed.
std::optional<int> PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 100000) return std::nullopt;
  return value;
}

Error Usage(std::string what) { return Error{std::move(what), {}}; }

Result<int> ParseJobs(const std::string& value) {
  const long long n = LeadingNumber(value);
  if (value.empty() || n < 1 || n > 1024 || std::to_string(n) != value) {
    return Usage("--jobs takes a number from 1 to 1024, got \"" + value + "\"");
  }
  return static_cast<int>(n);
}

}  // namespace

std::span<const OptionInfo> CommandLineOptions() {
  using enum OptionValue;
  static constexpr OptionInfo kOptions[] = {
      {"--layout"},
      {"--no-layout"},
      {"--every-link"},
      {"--first-links"},
      {"--root", "", kFolder, "DIR"},
      {"--local"},
      {"--no-local"},
      {"--erase-empty-lines"},
      {"--keep-empty-lines"},
      {"--html-log"},
      {"--text-log"},
      {"--log-folder", "", kFolder, "DIR"},
      {"--limit", "", kText, "EXT=SIZE"},
      {"--show-log"},
      {"--no-show-log"},
      {"--viewer", "", kCommand, "PROGRAM"},
      {"--autorepair"},
      {"--ignore-broken"},
      {"--rule", "", kText, "CRITERIA=TEMPLATE"},
      {"--no-settings"},
      {"--jobs", "-j", kNumber, "N"},
      {"--check-anchors"},
      {"--no-check-anchors"},
      {"--strict-case"},
      {"--no-strict-case"},
      {"--check-web"},
      {"--no-check-web"},
      {"--web-timeout", "", kNumber, "SECONDS"},
      {"--web-jobs", "", kNumber, "N"},
      {"--web-jobs-per-host", "", kNumber, "N"},
      {"--exclude", "", kText, "REGEX"},
      {"--format", "", kChoice, "FORMAT", "table tsv json junit sarif"},
      {"--output", "", kFile, "FILE"},
      {"--help", "-h"},
      {"--version"},
  };
  return kOptions;
}

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine out;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      out.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg.starts_with("-j") && arg.size() > 2) {
      const Result<int> jobs = ParseJobs(arg.substr(2));
      if (!jobs) return jobs.error();
      out.jobs = *jobs;
      continue;
    }
    const auto options = CommandLineOptions();
    const auto option = std::find_if(options.begin(), options.end(), [&](const OptionInfo& o) {
      return o.name == arg || (!o.short_name.empty() && o.short_name == arg);
    });
    if (option == options.end()) {
      return Usage("unknown option " + arg);
    }
    const std::string_view name = option->name;
    if (auto toggle = Toggles().find(name); toggle != Toggles().end()) {
      out.*(toggle->second.first) = toggle->second.second;
      continue;
    }
    if (option->value == OptionValue::kNone) {
      if (name == "--help") {
        out.help = true;
      } else if (name == "--version") {
        out.version = true;
      } else if (name == "--no-settings") {
        out.no_settings = true;
      } else if (name == "--autorepair") {
        out.action_bl = BrokenLinkAction::kAutoRepair;
      } else if (name == "--ignore-broken") {
        out.action_bl = BrokenLinkAction::kIgnore;
      }
      continue;
    }
    if (i + 1 >= args.size()) {
      return Usage("option " + arg + " needs a value");
    }
    const std::string& value = args[++i];
    if (name == "--web-timeout" || name == "--web-jobs" || name == "--web-jobs-per-host") {
      const auto number = PositiveNumber(value);
      if (!number) {
        return Usage(arg + " takes a whole number above 0, got \"" + value + "\"");
      }
      (name == "--web-timeout" ? out.web_timeout_seconds
       : name == "--web-jobs"  ? out.web_jobs
                               : out.web_jobs_per_host) = *number;
    } else if (name == "--exclude") {
      out.web_excludes.push_back(value);
    } else if (name == "--jobs") {
      const Result<int> jobs = ParseJobs(value);
      if (!jobs) return jobs.error();
      out.jobs = *jobs;
    } else if (name == "--output") {
      if (value.empty()) {
        return Usage("--output needs a file");
      }
      out.output = value;
    } else if (name == "--root") {
      if (value.empty()) {
        return Usage("--root needs a folder");
      }
      out.site_root = value;
    } else if (name == "--log-folder") {
      if (value.empty()) {
        return Usage("--log-folder needs a folder");
      }
      out.log_folder = value;
    } else if (name == "--viewer") {
      out.viewer = value;
    } else if (name == "--limit") {
      const auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) {
        return Usage("--limit takes EXT=SIZE, got \"" + value + "\"");
      }
      out.limits.push_back({value.substr(0, eq), value.substr(eq + 1)});
    } else if (name == "--rule") {
      // Template names hold no '=', criteria may: split at the last one.
      const auto eq = value.rfind('=');
      // Rules are stored without blanks around them.
      const std::string criteria = eq == std::string::npos ? "" : TrimBlanks(value.substr(0, eq));
      const std::string template_name =
          eq == std::string::npos ? "" : TrimBlanks(value.substr(eq + 1));
      if (criteria.empty() || template_name.empty()) {
        return Usage("--rule takes CRITERIA=TEMPLATE, got \"" + value + "\"");
      }
      out.rules.emplace_back(criteria, template_name);
    } else if (value == "table") {
      out.format = OutputFormat::kTable;
    } else if (value == "tsv") {
      out.format = OutputFormat::kTsv;
    } else if (value == "json") {
      out.format = OutputFormat::kJson;
    } else if (value == "junit") {
      out.format = OutputFormat::kJunit;
    } else if (value == "sarif") {
      out.format = OutputFormat::kSarif;
    } else {
      return Usage("--format takes table, tsv, json, junit or sarif, got \"" + value + "\"");
    }
  }
  if (out.paths.empty() && !out.help && !out.version) {
    return Usage("no page given");
  }
  return out;
}

void ApplyCommandLine(const CommandLine& command_line, RunOptions& options) {
  if (command_line.layout) options.layout = *command_line.layout;
  if (command_line.every_link) options.every_link = *command_line.every_link;
  if (command_line.check_web) options.check_web = *command_line.check_web;
  if (command_line.check_anchors) options.check_anchors = *command_line.check_anchors;
  if (command_line.strict_case) options.strict_case = *command_line.strict_case;
  if (command_line.site_root) options.site_root = *command_line.site_root;
  if (command_line.local) options.opt_for_local = *command_line.local;
  if (command_line.erase_empty_lines) options.erase_empty_lines = *command_line.erase_empty_lines;
  if (command_line.html_log) options.web_log = *command_line.html_log;
  if (command_line.log_folder) {
    // The viewer starts in the log's folder, where a relative path would no
    // longer lead to the log.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(*command_line.log_folder, ec);
    options.log_folder = ec ? *command_line.log_folder : absolute.lexically_normal().string();
  }
  if (!command_line.limits.empty()) options.ext_max_sizes = command_line.limits;
  if (command_line.show_log) options.show_log = *command_line.show_log;
  if (command_line.viewer) options.default_viewer = *command_line.viewer;
  if (command_line.action_bl) options.action_bl = *command_line.action_bl;
  options.log_file = LogFileFor(options.log_folder, options.web_log);
}

std::string UsageText() {
  return R"(Usage: quorvel-check [OPTIONS] PATH...

Checks every linked object of an HTML page, checks its skeleton, rates it
from 1 to 5 and writes a log. Each PATH is a page or a folder; a folder
means every .htm, .html, .shtml and .xhtml page below it (hidden folders
and links to folders left out). Options start from those the desktop
program saved; the flags below override them.

Options:
  -j, --jobs N                   pages checked at once (one per processor)
  --check-anchors, --no-check-anchors
                                 a link's #name must exist in its page (off)
  --strict-case, --no-strict-case
                                 warn when a link finds its file only by
                                 ignoring letter case (off)
  --layout, --no-layout          check the page's skeleton tags (default: off)
  --every-link, --first-links    check every link of a line, or only the
                                 first href and the first src (every)
  --check-web, --no-check-web    ask the servers of web links whether the
                                 links work (off); nothing is asked without it
  --web-timeout SECONDS          the most one web link may take (20)
  --web-jobs N                   web requests at once (32)
  --web-jobs-per-host N          web requests at once to one host (4)
  --exclude REGEX                web links matching REGEX are listed, not
                                 asked; repeatable
  --root DIR                     site root: where links starting with '/' are
                                 looked for (the one folder given, else the
                                 page's folder)
  --local, --no-local            rewrite root-relative links for local use (off)
  --erase-empty-lines, --keep-empty-lines
                                 remove the page's empty lines (off)
  --html-log, --text-log         write the log as HTML or plain text (text)
  --log-folder DIR               folder of log.txt / log.html (temp folder)
  --limit EXT=SIZE               size limit in bytes for an extension; repeatable
  --show-log, --no-show-log      open the log in the viewer afterwards
  --viewer PROGRAM               program that opens the log ()" +
         std::string(kDefaultViewer) + R"()
  --autorepair, --ignore-broken  repair broken links from templates, or not
  --rule CRITERIA=TEMPLATE       AutoRepair rule for this run; repeatable, tried
                                 in order, replacing the saved rules
  --no-settings                  start from first-start defaults, not from the
                                 options the desktop program saved
  --format FORMAT                output form: table, tsv, json, junit or sarif
                                 (table)
  --output FILE                  write the output to FILE, not standard output
  --help                         show this text
  --version                      show the version

A run over several pages or a folder writes one log per page into the log
folder's quorvel-site/ folder, with an index.

Exit status: 0 no error found, 1 errors found, 2 usage error, missing or
unreadable page, 3 a log, a rewrite or the output could not be written; a run
over several pages exits with the highest that applies.
)";
}

}  // namespace quorvel::cli
