/*
 * Turns a TOML config file into command-line arguments, so its settings pass through the same
 * option handling as typed ones. The file is read and parsed, then each top-level key gets "--"
 * put in front and is looked up as a command-line option. The option's value kind and repeat rule
 * decide how many "--name=value" strings the key yields and which TOML types it accepts. The first
 * problem stops the walk, and the error begins with the file and line.
 */
#include "cli/config_file.h"

#include <toml++/toml.h>

#include <sstream>

#include "cli/cli_options.h"
#include "foundation/file_system.h"

namespace quorvel::cli {

namespace {

/// "FILE:LINE: " for a node of the file.
std::string Place(const std::string& path, const toml::source_region& region) {
  // Only the starting line of the region is used, for example "quorvel.toml:3: ".
  return path + ':' + std::to_string(region.begin.line) + ": ";
}

/// The node as an option's value text: an integer for a number, else a
/// string; nullopt for any other type.
std::optional<std::string> ValueText(const toml::node& node, bool number) {
  if (number) {
    // Only a TOML integer counts as a number, so a quoted "4" yields nullopt.
    const auto* integer = node.as_integer();
    if (integer == nullptr) return std::nullopt;
    return std::to_string(integer->get());
  }
  // Only a TOML string counts as text, so a boolean or integer given for a string option yields
  // nullopt.
  if (const auto* text = node.as_string()) return text->get();
  return std::nullopt;
}

}  // namespace

Result<std::vector<std::string>> ConfigArguments(const std::string& path) {
  const Result<std::string> text = ReadFile(path);
  // A read failure is returned as it is.
  if (!text) return text.error();
  toml::table table;
  try {
    table = toml::parse(*text, path);
  } catch (const toml::parse_error& e) {
    // Syntax errors take their place from the parser's location.
    return Error{Place(path, e.source()) + std::string(e.description()), {}};
  }
  std::vector<std::string> args;
  // Keys come in the table's own order, which is sorted by key rather than by position in the
  // file.
  for (const auto& [key, node] : table) {
    const std::string name = "--" + std::string(key.str());
    const std::string place = Place(path, node.source()) + std::string(key.str());
    const Option* option = FindCommandLineOption(name);
    if (option == nullptr) {
      // The nearest name is shown without its leading "--".
      const std::string nearest = NearestOptionName(name);
      return Error{
          place + " is no option" +
              (nearest.empty() ? std::string() : "; did you mean " + nearest.substr(2) + "?"),
          {}};
    }
    // A file that names another, or stops the run before it starts, would
    // only puzzle.
    if (option->field == OptionField(&CommandOptions::config) ||
        option->field == OptionField(&CommandOptions::help) ||
        option->field == OptionField(&CommandOptions::version)) {
      return Error{place + " belongs on the command line, not in a config file", {}};
    }

    // A switch accepts only a TOML boolean, so "layout = 1" fails.
    if (option->value == OptionValue::kNone) {
      const auto* flag = node.as_boolean();
      if (flag == nullptr) return Error{place + " takes true or false", {}};
      // A key naming the switch turns false into its off name, and a key naming the off name turns
      // false into the switch. For example, first-links = false gives "--every-link".
      const std::string_view other = name == option->name ? option->off_name : option->name;
      if (flag->get()) {
        args.push_back(name);
      } else if (!other.empty()) {
        args.emplace_back(other);
      }
      continue;
    }
    const bool number = option->value == OptionValue::kNumber;
    const std::string wanted = number ? "a whole number" : "a string";
    // Single-valued options take exactly one scalar, never an array.
    if (option->repeat == OptionRepeat::kLast) {
      const std::optional<std::string> value = ValueText(node, number);
      if (!value) return Error{place + " takes " + wanted, {}};
      args.push_back(name + '=' + *value);
      continue;
    }
    // A table is accepted only for size-limit options, and each entry must be an integer: { gif =
    // 2000 } gives "--limit=gif=2000".
    if (const auto* sizes = node.as_table();
        sizes != nullptr && option->repeat == OptionRepeat::kSizeLimit) {
      for (const auto& [extension, size] : *sizes) {
        const std::optional<std::string> value = ValueText(size, true);
        if (!value) return Error{place + '.' + std::string(extension.str()) + " takes a size", {}};
        args.push_back(name + '=' + std::string(extension.str()) + '=' + *value);
      }
      continue;
    }
    // A repeatable option given one scalar yields one argument.
    if (const std::optional<std::string> value = ValueText(node, number)) {
      args.push_back(name + '=' + *value);
      continue;
    }
    const auto* items = node.as_array();
    if (items == nullptr) return Error{place + " takes " + wanted + " or an array of them", {}};
    // Each array item becomes its own argument, and the first bad item fails the whole file.
    for (const toml::node& item : *items) {
      const std::optional<std::string> value = ValueText(item, number);
      if (!value) return Error{place + " takes " + wanted + " or an array of them", {}};
      args.push_back(name + '=' + *value);
    }
  }
  return args;
}

}  // namespace quorvel::cli
