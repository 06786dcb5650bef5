/*
 * Turns argument lists into a CommandLine, driving CLI11 from the option table. Parse first sets
 * each command option's fallback, then registers every named table entry with CLI11. It feeds
 * CLI11 arguments that Normalized has already checked for value mistakes CLI11 reports poorly.
 * Each given value is then checked by Unsuitable and stored by Take or TakeSwitch, either into a
 * CommandOptions field or as a setting in the `given` store. ParseWithConfig parses a config
 * file's arguments alone, drops those whose options the command line names again, and parses the
 * rest in front of the command line; UsageText builds the help from the same table.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

#include "foundation/link_pattern.h"
#include "foundation/text_utils.h"

namespace quorvel::cli {

namespace {

// A usage error carries only its message; the second member is left empty.
Error Usage(std::string what) { return Error{std::move(what), {}}; }

std::string Quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

// Splits on single spaces and skips the empty pieces that runs of spaces leave: for "a  b", at the
// second space end equals at, so nothing is pushed and the result is "a" and "b". The views point
// into `text`, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    // When no space is left, end is text.size(), so at moves past the end and the loop stops.
    at = end + 1;
  }
  return words;
}

/// "a, b or c".
std::string Listed(std::string_view choices) {
  // For "auto always never" the loop puts ", " before the second word and " or " before the last,
  // giving "auto, always or never"; a single word comes back alone and an empty list as an empty
  // string.
  const std::vector<std::string_view> words = Words(choices);
  std::string listed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) listed += i + 1 == words.size() ? " or " : ", ";
    listed += words[i];
  }
  return listed;
}

/// A whole number as typed: digits only.
std::optional<long long> WholeNumber(std::string_view text) {
  // Nine digits at most keep the value below 10^9, so the sum cannot overflow; a sign, a blank or
  // an empty text gives nullopt, so "-1" and "" are never numbers.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

/// A KEY=VALUE value split where `option` splits it; nullopt when it cannot
/// be.
std::optional<std::pair<std::string, std::string>> SplitPair(const Option& option,
                                                             const std::string& value) {
  // Size limits split at the first '=' and need a non-empty extension, but the size may be empty
  // or hold another '=' ("gif=40000=x" gives "gif" and "40000=x"); this split does not judge the
  // size.
  if (option.repeat == OptionRepeat::kSizeLimit) {
    const auto eq = value.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return std::pair{value.substr(0, eq), value.substr(eq + 1)};
  }
  // Other pair options split at the last '=' and trim blanks on both sides, so " shop = product "
  // gives "shop" and "product"; a side left empty after trimming, as in "news=" or " =news", is
  // refused.
  const auto eq = value.rfind('=');
  if (eq == std::string::npos) return std::nullopt;
  // Rules are stored without blanks around them.
  std::pair pair{TrimBlanks(value.substr(0, eq)), TrimBlanks(value.substr(eq + 1))};
  if (pair.first.empty() || pair.second.empty()) return std::nullopt;
  return pair;
}

/// Why `value` does not suit `option`; empty when it does.
std::string Unsuitable(const Option& option, const std::string& value) {
  const std::string name(option.name);
  // Checks run in a fixed order: the value's kind, then the KEY=VALUE shape, then the option's own
  // check. The first failure's message is returned.
  switch (option.value) {
    case OptionValue::kNumber:
      // Both "12x", which WholeNumber refuses, and a number outside option.min..option.max get the
      // same message, which names the bounds and quotes the value.
      if (const auto number = WholeNumber(value);
          !number || *number < option.min || *number > option.max) {
        return name + " takes a whole number from " + std::to_string(option.min) + " to " +
               std::to_string(option.max) + ", got " + Quoted(value);
      }
      break;
    case OptionValue::kFile:
      if (value.empty()) return name + " needs a file";
      break;
    case OptionValue::kFolder:
      if (value.empty()) return name + " needs a folder";
      break;
    case OptionValue::kChoice: {
      const std::vector<std::string_view> words = Words(option.choices);
      // A choice must match one of the space-separated words exactly, letter case included.
      if (std::find(words.begin(), words.end(), value) == words.end()) {
        return name + " takes " + Listed(option.choices) + ", got " + Quoted(value);
      }
      break;
    }
    case OptionValue::kPattern:
      // Refused now, before any page is read, rather than when links are asked.
      if (const Result<LinkPattern> pattern = LinkPattern::Parse(value); !pattern) {
        return name + ": " + pattern.error().Message();
      }
      break;
    case OptionValue::kNone:
    case OptionValue::kText:
    case OptionValue::kCommand:
      break;
  }
  // Options repeated as size limits or rules must split into a pair here, since Take later splits
  // them again without checking.
  const bool pair =
      option.repeat == OptionRepeat::kSizeLimit || option.repeat == OptionRepeat::kRule;
  if (pair && !SplitPair(option, value)) {
    return name + " takes " + std::string(option.value_name) + ", got " + Quoted(value);
  }
  // An option with no check of its own accepts whatever passed the steps above.
  return option.check != nullptr ? option.check(value) : std::string();
}

// Declared ahead so that ParseCommandLine and ParseWithConfig, outside this namespace, can call
// it; it is defined below them.
Result<CommandLine> Parse(const std::vector<std::string>& args, bool needs_paths);

/// How many single-character edits turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

/// Sets an option no store keeps from its text, which suits it.
void SetCommandValue(CommandOptions& options, const Option& option, const std::string& text) {
  // The option's field is a variant of member pointers; the lambda picks its branch by the
  // pointer's type at compile time and does nothing for an unlisted type, so bool members are left
  // to TakeSwitch. An int takes WholeNumber's value or 0, a string is replaced and a vector gets
  // the text appended.
  std::visit(
      [&](auto member) {
        using Member = decltype(member);
        if constexpr (std::is_same_v<Member, int CommandOptions::*>) {
          options.*member = static_cast<int>(WholeNumber(text).value_or(0));
        } else if constexpr (std::is_same_v<Member, std::string CommandOptions::*>) {
          options.*member = text;
        } else if constexpr (std::is_same_v<Member, std::vector<std::string> CommandOptions::*>) {
          (options.*member).push_back(text);
        } else if constexpr (std::is_same_v<Member, OutputFormat CommandOptions::*>) {
          // The formats come in the order of the choices.
          const std::vector<std::string_view> words = Words(option.choices);
          // The format is the index of `text` among the choice words. If the choices read "table
          // tsv json junit sarif", "json" is 2 and must be OutputFormat's third value.
          const auto at = std::find(words.begin(), words.end(), text) - words.begin();
          options.*member = static_cast<OutputFormat>(at);
        }
      },
      option.field);
}

/// Lays a given value of `option` over the saved options, or sets it.
void Take(CommandLine& out, const Option& option, const std::string& value) {
  const std::string section(option.section);
  // Options with no section are command options, held in CommandOptions fields instead of a
  // settings store.
  if (section.empty()) {
    SetCommandValue(out, option, value);
  } else if (option.repeat == OptionRepeat::kLast) {
    std::string text = value;
    if (option.value == OptionValue::kFolder) {
      // Folders are made absolute: the viewer starts in the log's folder,
      // where a relative path would no longer lead to the log.
      std::error_code ec;
      const auto absolute = std::filesystem::absolute(value, ec);
      // If absolute() fails the value stays as typed; otherwise "logs/./today" becomes the current
      // folder followed by "/logs/today".
      if (!ec) text = absolute.lexically_normal().string();
    }
    // The given options live in memory, where saving cannot fail.
    static_cast<void>(out.given.SaveSetting(section, std::string(option.key), text));
  } else {
    // Repeated pair options save each value under its own key, so "--limit gif=500 --limit
    // JPG=40000" leaves two settings in the section.
    const auto [key, text] = *SplitPair(option, value);
    static_cast<void>(out.given.SaveSetting(section, key, text));
  }
}

void TakeSwitch(CommandLine& out, const Option& option, bool on) {
  // A stored switch is saved as "1" or "0"; a command switch sets its bool member, and a field of
  // any other type is left alone.
  if (option.IsStoredValue()) {
    static_cast<void>(out.given.SaveSetting(std::string(option.section), std::string(option.key),
                                            on ? "1" : "0"));
  } else if (const auto* member = std::get_if<bool CommandOptions::*>(&option.field)) {
    out.** member = on;
  }
}

// Searches the whole table in order and matches any of an option's names, so "--no-layout" finds
// the same entry as "--layout".
const Option* ByName(std::string_view name) {
  for (const Option& option : OptionTable()) {
    const auto names = CommandLineNames(option);
    if (std::find(names.begin(), names.end(), name) != names.end()) return &option;
  }
  return nullptr;
}

/// The option `arg` names, alone or before an '='.
const Option* NamedBy(const std::string& arg) {
  // Only the text before the first '=' is looked up: "--jobs=3" names --jobs, while "-j3" names
  // nothing here.
  if (!arg.starts_with('-')) return nullptr;
  return ByName(std::string_view(arg).substr(0, arg.find('=')));
}

/// NamedBy, or the short option `arg` starts with when its value follows at
/// once ("-j4").
const Option* OptionOf(const std::string& arg) {
  if (const Option* option = NamedBy(arg)) return option;
  // A single-dash argument longer than two characters is tried by its first two, so "-j4" finds
  // -j; a second dash, as in "--x", rules this out.
  if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
    return ByName(std::string_view(arg).substr(0, 2));
  }
  return nullptr;
}

/// CLI11 reads "--name=" as "--name" followed by the next argument, gives
/// "--switch=value" a meaning of its own and says little when a value is
/// missing; here the first gets its empty value and the others are usage
/// errors of their own.
Result<std::vector<std::string>> Normalized(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  // The output keeps the order of `args`; only an empty value after '=' is split off into an
  // argument of its own.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The "--" is copied along with everything after it, so CLI11 sees it and takes the rest as
    // paths.
    if (arg == "--") {
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    const Option* option = NamedBy(arg);
    const auto eq = arg.find('=');
    if (option == nullptr) {
      out.push_back(arg);
    } else if (eq != std::string::npos && option->value == OptionValue::kNone) {
      // A switch given "=value", such as "--layout=0", is refused under the name as written.
      return Usage(arg.substr(0, eq) + " takes no value");
    } else if (eq == std::string::npos && option->value != OptionValue::kNone &&
               (i + 1 == args.size() || NamedBy(args[i + 1]) != nullptr)) {
      // An option that takes a value needs either '=' or a next argument that is not itself an
      // option name. So "--root --layout p" fails here, and so does a final "-j". A next argument
      // that starts with '-' but names no option is taken as the value.
      return Usage(arg + " needs a value");
    } else if (eq != std::string::npos && eq + 1 == arg.size()) {
      // "--viewer=" becomes "--viewer" and an empty argument, so the option gets an empty value.
      out.push_back(arg.substr(0, eq));
      out.emplace_back();
    } else {
      // Everything else passes through as given, including "-j4", unknown options and paths.
      out.push_back(arg);
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string_view>& names, std::string_view separator) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += separator;
    joined += name;
  }
  return joined;
}

std::string_view GroupTitle(OptionGroup group) {
  switch (group) {
    case OptionGroup::kChecks:
      return "What is checked";
    case OptionGroup::kWeb:
      return "Web links";
    case OptionGroup::kChanges:
      return "Changing the page";
    case OptionGroup::kLog:
      return "The log";
    case OptionGroup::kRun:
      break;
  }
  // kRun, and any value the switch does not list, falls through to this title.
  return "The run and its output";
}

/// `text` in lines of at most `width` characters, each after `indent`.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t line = indent;
  for (const std::string_view word : Words(text)) {
    // A word that would run past `width` starts a new indented line, unless it is the first on its
    // line, which is written whole however long it is. With indent 33 and width 79, a 10-letter
    // word reaching column 75 would need 86, so it wraps. No newline is added at the end.
    if (line > indent && line + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      line = indent;
    } else if (line > indent) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  return out;
}

}  // namespace

std::string NearestOptionName(std::string_view name) {
  // Closer than this, a name is a typo; further, a guess would mislead.
  const std::size_t most = std::max<std::size_t>(2, name.size() / 3);
  std::string nearest;
  // best starts one past the allowed distance, so only candidates within `most` are taken.
  // "--chek-web" (10 characters) allows 3 and finds "--check-web" at 1, while
  // "--frobnicate-everything" allows 7 and finds nothing.
  std::size_t best = most + 1;
  for (const Option& option : OptionTable()) {
    for (const std::string_view candidate : CommandLineNames(option)) {
      // Names under three characters, such as "-j", are never suggested.
      if (candidate.size() < 3) continue;
      const std::size_t distance = EditDistance(name, candidate);
      // A strict less-than keeps the first of equally close names, in table order.
      if (distance < best) {
        best = distance;
        nearest = candidate;
      }
    }
  }
  return nearest;
}

std::vector<std::string_view> CommandLineNames(const Option& option) {
  std::vector<std::string_view> names;
  // Names come short, long, off, and empty ones are dropped, so an option without command-line
  // names gives an empty list.
  for (const std::string_view name : {option.short_name, option.name, option.off_name}) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

const Option* FindCommandLineOption(std::string_view name) { return ByName(name); }

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  // With paths required, a line that gives none fails unless it asks for help or the version.
  return Parse(args, true);
}

Result<CommandLine> ParseWithConfig(const std::vector<std::string>& config,
                                    const std::string& config_name,
                                    const std::vector<std::string>& args) {
  // The file's arguments are parsed alone first, without needing paths, so that a mistake in them
  // is reported with config_name in front; the parsed result is otherwise discarded.
  if (Result<CommandLine> alone = Parse(config, false); !alone) {
    return Usage(config_name + ": " + alone.error().Message());
  }
  // OptionOf is used so that "-j4" counts as naming --jobs; the search stops at "--", since what
  // follows are paths.
  std::set<const Option*> named;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (const Option* option = OptionOf(arg)) named.insert(option);
  }
  std::vector<std::string> merged;
  for (const std::string& arg : config) {
    // A file argument is dropped when the command line names its option by any of its names, so
    // "--layout" drops "--no-layout" and one "--exclude" drops all of the file's. Arguments that
    // name no option give nullptr, which `named` never holds, so they stay.
    if (!named.contains(NamedBy(arg))) merged.push_back(arg);
  }
  merged.insert(merged.end(), args.begin(), args.end());
  // The command line's arguments follow what is left of the file's, and the whole list is parsed
  // again, this time needing paths.
  return Parse(merged, true);
}

namespace {

Result<CommandLine> Parse(const std::vector<std::string>& args, bool needs_paths) {
  const std::span<const Option> table = OptionTable();
  CommandLine out;
  for (const Option& option : table) {
    // Fallbacks are set first so that given values overwrite them; stored options get no fallback
    // here.
    if (!option.fallback.empty() && !option.IsStoredValue()) {
      SetCommandValue(out, option, std::string(option.fallback));
    }
  }

  CLI::App app{"", "quorvel-check"};
  // --help is an option of the table, with the usage text below.
  app.set_help_flag();
  std::vector<CLI::Option*> added(table.size(), nullptr);
  // Each flag's last state and each option's values, in the order given;
  // sized once, as CLI11 keeps their addresses.
  const auto switches = std::make_unique<bool[]>(table.size());
  std::vector<std::vector<std::string>> values(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Option& option = table[i];
    // Entries without a long name get no command-line option.
    if (option.name.empty()) continue;
    std::string names = option.short_name.empty() ? std::string(option.name)
                                                  : Joined({option.short_name, option.name}, ",");
    if (option.value == OptionValue::kNone) {
      // With the '!' prefix, CLI11 treats the off name as the same flag set to false, so "--layout
      // --no-layout" leaves false.
      if (!option.off_name.empty()) names += ",!" + std::string(option.off_name);
      // TakeLast keeps the final on or off. disable_flag_override refuses a value after a flag,
      // which Normalized has already refused with its own message.
      added[i] = app.add_flag(names, switches[i])
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                     ->disable_flag_override();
    } else {
      // Each occurrence takes exactly one value, appended to values[i] in order; repeats are not
      // refused here, so that every value can be checked afterwards.
      added[i] = app.add_option(names, values[i])
                     ->type_name(std::string(option.value_name))
                     ->allow_extra_args(false);
    }
  }
  // The positional takes every argument no option claims, so anything left over after parsing is
  // an unknown option.
  app.add_option("PATH", out.paths);

  Result<std::vector<std::string>> normalized = Normalized(args);
  if (!normalized) return normalized.error();
  // CLI11's vector overload of parse expects its arguments in reverse order and pops them from the
  // back.
  std::vector<std::string> reversed(normalized->rbegin(), normalized->rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    // Every argument that is no option is a path, so only options are left.
    const std::vector<std::string> unknown = app.remaining();
    // Only the first unknown argument is reported.
    const std::string name = unknown.empty() ? std::string() : unknown.front();
    // The suggestion is sought for the part before any '=', so "--formt=json" suggests --format
    // while the message quotes the whole argument.
    const std::string nearest = NearestOptionName(name.substr(0, name.find('=')));
    return Usage("unknown option " + name +
                 (nearest.empty() ? std::string() : "; did you mean " + nearest + "?"));
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }

  for (std::size_t i = 0; i < table.size(); ++i) {
    const Option& option = table[i];
    // Options that were not registered or not given keep their fallbacks.
    if (added[i] == nullptr || added[i]->count() == 0) continue;
    if (option.value == OptionValue::kNone) {
      TakeSwitch(out, option, switches[i]);
      continue;
    }
    // Every value is checked before any is taken, so "-j 2 -j 0" fails on the 0 even though only
    // the last value would be kept.
    for (const std::string& value : values[i]) {
      if (std::string why = Unsuitable(option, value); !why.empty()) return Usage(std::move(why));
    }
    // A single-valued option keeps only its last value; repeated ones are taken in the order
    // given.
    if (option.repeat == OptionRepeat::kLast) {
      Take(out, option, values[i].back());
    } else {
      for (const std::string& value : values[i]) Take(out, option, value);
    }
  }
  // Help and version need no path, and neither does the config file's own trial parse, which
  // passes needs_paths false.
  if (needs_paths && out.paths.empty() && !out.help && !out.version) {
    return Usage("no page given");
  }
  return out;
}

}  // namespace

std::string UsageText() {
  std::string text = R"(Usage: quorvel-check [OPTIONS] PATH...

Checks every linked object of an HTML page, checks its skeleton, rates it
from 1 to 5 and writes a log. Each PATH is a page or a folder; a folder
means every .htm, .html, .shtml and .xhtml page below it (hidden folders
and links to folders left out). Options start from those the desktop
program saved; a config file (quorvel.toml in the current folder, or
--config FILE) overrides them and the flags below override both. A value
follows its option as the next argument or after '=' (--jobs 4, --jobs=4,
-j4); after -- every argument is a PATH.
)";
  // The option names fill the first 33 columns, and the help starts there, wrapped at 79.
  constexpr std::size_t kHelpColumn = 33;
  constexpr std::size_t kWidth = 79;
  for (const OptionGroup group : {OptionGroup::kChecks, OptionGroup::kWeb, OptionGroup::kChanges,
                                  OptionGroup::kLog, OptionGroup::kRun}) {
    text += '\n' + std::string(GroupTitle(group)) + ":\n";
    for (const Option& option : OptionTable()) {
      // Options without a long name, or in another group, are left out; each group lists its
      // options in table order.
      if (option.name.empty() || option.group != group) continue;
      std::string names = "  " + Joined(CommandLineNames(option), ", ");
      if (!option.value_name.empty()) names += " " + std::string(option.value_name);
      std::string help(option.help);
      if (!option.shown_default.empty()) help += " (" + std::string(option.shown_default) + ")";
      text += names;
      // Names that would leave fewer than two spaces before the help column get a line of their
      // own, and their help starts on the next line at column 33.
      if (names.size() + 2 > kHelpColumn) {
        text += '\n' + std::string(kHelpColumn, ' ');
      } else {
        text += std::string(kHelpColumn - names.size(), ' ');
      }
      text += Wrapped(help, kHelpColumn, kWidth) + '\n';
    }
  }
  text += R"(
A run over several pages or a folder writes one log per page into the log
folder's quorvel-site/ folder, with an index; without a log folder of its
own choosing, into $XDG_STATE_HOME/quorvel (~/.local/state/quorvel).

Exit status: 0 no error found, 1 errors found, 2 usage error, missing or
unreadable page or folder, or an output, report or log that would land on what
the run reads; 3 a log, a rewrite, the output or a report could not be
written; a run over several pages exits with the highest that applies.
Interrupted (SIGINT or SIGTERM), the run starts no new page, keeps every
report file as it was and exits with 130 (143 for SIGTERM).
)";
  return text;
}

}  // namespace quorvel::cli
