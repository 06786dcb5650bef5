/*
 * Tests the command-line parser on its own output and through the run options. ParsedLine parses a
 * line and records a failure if the parse fails. Parsed lays the line's `given` store over a saved
 * store with OverlaySettingsStore and loads RunOptions from that, passing "/tmp", which the
 * defaults test shows becoming the log folder. The cases cover defaults, the last flag winning,
 * the forms a value can take, usage errors with their messages, config files giving way to the
 * command line, and the option table agreeing with the parser and the help.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/memory_settings_store.h"
#include "settings/overlay_settings_store.h"
#include "settings/settings_catalogue.h"

namespace quorvel::cli {
namespace {

// A failed parse is recorded with its message and an empty CommandLine is returned, so the test
// goes on to its other checks.
CommandLine ParsedLine(const std::vector<std::string>& args) {
  const Result<CommandLine> parsed = ParseCommandLine(args);
  EXPECT_TRUE(parsed.ok()) << parsed.error().Message();
  return parsed ? *parsed : CommandLine{};
}

/// The run options of `args` laid over `saved`.
RunOptions Parsed(const std::vector<std::string>& args, const SettingsStore& saved) {
  // Only the stored options in `given` reach RunOptions; command options such as jobs are read
  // from the CommandLine itself.
  return LoadRunOptions(OverlaySettingsStore(ParsedLine(args).given, saved), "/tmp");
}

RunOptions Parsed(const std::vector<std::string>& args) {
  return Parsed(args, MemorySettingsStore());
}

TEST(CommandLineTest, FirstStartDefaults) {
  // With nothing saved and nothing given, every stored option takes its default.
  const RunOptions options = Parsed({"index.htm"});
  EXPECT_TRUE(options.every_link);
  // --first-links turns off every_link, which is on by default.
  EXPECT_FALSE(Parsed({"--first-links", "index.htm"}).every_link);
  EXPECT_FALSE(options.layout);
  EXPECT_FALSE(options.opt_for_local);
  EXPECT_FALSE(options.erase_empty_lines);
  EXPECT_FALSE(options.web_log);
  EXPECT_FALSE(options.show_log);
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kIgnore);
  EXPECT_EQ(options.log_folder, "/tmp");
  // With no log folder given, "/tmp" serves as one, and web_log being false picks log.txt.
  EXPECT_EQ(options.log_file, "/tmp/log.txt");
  EXPECT_EQ(options.default_viewer, "xdg-open");
  EXPECT_TRUE(options.ext_max_sizes.empty());
}

TEST(CommandLineTest, FlagsSetTheirOptionsAndTheLastOneWins) {
  // --local followed by --no-local ends false because the last switch wins; the two --limit values
  // stay in the order given, with letter case as typed.
  const RunOptions options =
      Parsed({"--layout", "--local", "--erase-empty-lines", "--html-log", "--log-folder", "/var/l",
              "--limit", "gif=500", "--limit", "JPG=40000", "--show-log", "--viewer", "less",
              "--autorepair", "--no-local", "page.htm"});
  EXPECT_TRUE(options.layout);
  EXPECT_FALSE(options.opt_for_local);
  EXPECT_TRUE(options.erase_empty_lines);
  EXPECT_TRUE(options.web_log);
  EXPECT_EQ(options.log_file, "/var/l/log.html");
  ASSERT_EQ(options.ext_max_sizes.size(), 2u);
  EXPECT_EQ(options.ext_max_sizes[0].extension, "gif");
  EXPECT_EQ(options.ext_max_sizes[0].max_size, "500");
  EXPECT_EQ(options.ext_max_sizes[1].extension, "JPG");
  EXPECT_EQ(options.ext_max_sizes[1].max_size, "40000");
  EXPECT_TRUE(options.show_log);
  EXPECT_EQ(options.default_viewer, "less");
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kAutoRepair);
  EXPECT_EQ(Parsed({"--autorepair", "--ignore-broken", "p"}).action_bl, BrokenLinkAction::kIgnore);
  // A folder that already ends in a slash gets no second one.
  EXPECT_EQ(Parsed({"--log-folder", "/var/l/", "p"}).log_file, "/var/l/log.txt");
}

// The viewer starts in the log's folder, where a relative path would lead
// nowhere.
TEST(CommandLineTest, ARelativeLogFolderIsMadeAbsolute) {
  const std::string here = std::filesystem::current_path().string();
  // "logs/./today" is made absolute against the current folder and normalized, which drops the
  // "./".
  const RunOptions options = Parsed({"--html-log", "--log-folder", "logs/./today", "x.htm"});
  EXPECT_EQ(options.log_folder, here + "/logs/today");
  EXPECT_EQ(options.log_file, here + "/logs/today/log.html");
}

TEST(CommandLineTest, FlagsStandOverTheSavedOptionsTheyName) {
  MemorySettingsStore saved;
  EXPECT_TRUE(saved.SaveSetting("Options", "LayoutChecks", "1"));
  EXPECT_TRUE(saved.SaveSetting("Options", "CheckAnchors", "1"));
  EXPECT_TRUE(saved.SaveSetting("ObjectsSizes", "GIF", "500"));
  EXPECT_TRUE(saved.SaveSetting("ObjectsSizes", "JPG", "900"));
  EXPECT_TRUE(saved.SaveSetting("AutoRepair", "news", "news"));

  // With no flags, the saved LayoutChecks and both saved limits come through.
  RunOptions options = Parsed({"p.htm"}, saved);
  EXPECT_TRUE(options.layout);
  EXPECT_EQ(options.ext_max_sizes.size(), 2u);

  // Given limits and rules replace the saved ones whole.
  const CommandLine command_line =
      ParsedLine({"--no-layout", "--limit", "png=5", "--rule", " shop = product ", "p.htm"});
  const OverlaySettingsStore overlay(command_line.given, saved);
  // --no-layout wins over the saved "1", while check_anchors, which the line does not name, keeps
  // its saved value.
  options = LoadRunOptions(overlay, "/tmp");
  EXPECT_FALSE(options.layout);
  EXPECT_TRUE(options.check_anchors);
  // The one given limit replaces both saved ones instead of joining them, and the rule comes back
  // without the blanks it was typed with.
  EXPECT_EQ(options.ext_max_sizes, (std::vector<SizeLimit>{{"png", "5"}}));
  EXPECT_EQ(overlay.GetAllSettings("AutoRepair"), (SettingsStore::Pairs{{"shop", "product"}}));
  // Laying the overlay does not change the saved store.
  EXPECT_EQ(saved.GetSetting("Options", "LayoutChecks"), "1");
}

TEST(CommandLineTest, ValuesComeSeparateOrAfterAnEqualsSign) {
  // The same values written three ways: as separate arguments, after '=', and as a short option
  // with its value attached. Each must give jobs 3, json, out.json, the path p and an empty
  // viewer.
  const std::vector<std::vector<std::string>> forms = {
      {"--jobs", "3", "--format", "json", "--output", "out.json", "--viewer", "", "p"},
      {"--jobs=3", "--format=json", "--output=out.json", "--viewer=", "p"},
      {"-j3", "--format", "json", "--output=out.json", "--viewer=", "p"},
  };
  for (const auto& args : forms) {
    const CommandLine command_line = ParsedLine(args);
    EXPECT_EQ(command_line.jobs, 3) << ::testing::PrintToString(args);
    EXPECT_EQ(command_line.format, OutputFormat::kJson);
    EXPECT_EQ(command_line.output, "out.json");
    EXPECT_EQ(command_line.paths, std::vector<std::string>{"p"});
    // An empty --viewer stays empty instead of becoming xdg-open.
    EXPECT_EQ(Parsed(args).default_viewer, "");
  }
  // Each choice word must map to its OutputFormat, which holds only while the words are listed in
  // the enum's order.
  const std::pair<const char*, OutputFormat> formats[] = {
      {"table", OutputFormat::kTable}, {"tsv", OutputFormat::kTsv},
      {"json", OutputFormat::kJson},   {"junit", OutputFormat::kJunit},
      {"sarif", OutputFormat::kSarif},
  };
  for (const auto& [word, format] : formats) {
    EXPECT_EQ(ParsedLine({"--format", word, "p"}).format, format) << word;
  }
  // Values that no flag sets come from the table's fallbacks.
  const CommandLine defaults = ParsedLine({"p"});
  EXPECT_EQ(defaults.format, OutputFormat::kTable);
  EXPECT_EQ(defaults.jobs, 0);
  EXPECT_EQ(defaults.web_timeout_seconds, 20);
  EXPECT_EQ(defaults.web_jobs, 32);
  EXPECT_EQ(defaults.web_jobs_per_host, 4);
  EXPECT_TRUE(defaults.output.empty());
  EXPECT_FALSE(defaults.no_settings || defaults.help || defaults.version);
}

TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    /// What the message must name.
    const char* names;
  };
  // Each case must fail, and its message must contain `names`. "-j 2 -j 0" fails because every
  // value is checked, not only the kept one; "--root --layout p" fails in Normalized before CLI11
  // runs.
  const Case bad[] = {
      {{}, "no page"},
      {{"-j", "0", "p"}, "--jobs"},
      {{"--jobs", "x", "p"}, "--jobs"},
      {{"-j2x", "p"}, "--jobs"},
      {{"-j", "2", "-j", "0", "p"}, "--jobs"},
      {{"--jobs=1025", "p"}, "--jobs"},
      {{"--web-timeout", "0", "p"}, "--web-timeout"},
      {{"--output", "", "p"}, "--output"},
      {{"--output=", "p"}, "--output"},
      {{"--limit"}, "--limit needs a value"},
      {{"-j"}, "-j needs a value"},
      {{"--root", "--layout", "p"}, "--root needs a value"},
      {{"--limit", "=5", "p"}, "--limit"},
      {{"--limit", "gif", "p"}, "--limit"},
      {{"--rule", "news=", "p"}, "--rule"},
      {{"--rule", " =news", "p"}, "--rule"},
      {{"--format", "xml", "p"}, "--format"},
      {{"--frobnicate", "p"}, "--frobnicate"},
      {{"--log-folder", "", "p"}, "--log-folder"},
      {{"--layout=0", "p"}, "--layout"},
      {{"--no-settings=1", "p"}, "--no-settings"},
      // Patterns are checked as they are parsed, before any page is read;
      // those a linear-time engine cannot run are refused too.
      {{"--exclude", "(", "p"}, "--exclude: not a valid regular expression: ("},
      {{"--exclude", "a(?=b)", "p"}, "--exclude: not a valid regular expression: a(?=b)"},
      {{"--max-page-size", "0", "p"}, "--max-page-size"},
      // Values are checked as they are parsed, not when the run needs them.
      {{"--limit", "gif=abc", "p"}, "--limit takes EXT=SIZE with SIZE a whole number of bytes"},
      {{"--limit", "gif=40000=x", "p"}, "--limit"},
      {{"--limit", "gif=", "p"}, "--limit"},
      {{"--report", "xml=out.xml", "p"}, "--report takes FORMAT=FILE"},
      {{"--report", "junit=", "p"}, "--report"},
      {{"--report", "junit", "p"}, "--report"},
      {{"--site-url", "example.com", "p"}, "--site-url takes an http or https address"},
      {{"--site-url", "https:///x", "p"}, "--site-url"},
      {{"--color", "yes", "p"}, "--color takes auto, always or never"},
      // A typo names the option meant.
      {{"--chek-web", "p"}, "unknown option --chek-web; did you mean --check-web?"},
      {{"--formt=json", "p"}, "unknown option --formt=json; did you mean --format?"},
      {{"--progres", "p"}, "did you mean --progress?"},
      {{"--frobnicate-everything", "p"}, "unknown option --frobnicate-everything"},
  };
  for (const Case& c : bad) {
    const Result<CommandLine> parsed = ParseCommandLine(c.args);
    ASSERT_FALSE(parsed.ok()) << ::testing::PrintToString(c.args);
    // The message is searched, not compared, so it may say more than the text each case names.
    EXPECT_NE(parsed.error().Message().find(c.names), std::string::npos)
        << parsed.error().Message();
  }
  // After "--", an argument that looks like an option is a path.
  EXPECT_EQ(ParsedLine({"--", "--odd-name.htm"}).paths, std::vector<std::string>{"--odd-name.htm"});
  // Help and version parse without any path.
  EXPECT_TRUE(ParsedLine({"--help"}).help);
  EXPECT_TRUE(ParsedLine({"-h"}).help);
  EXPECT_TRUE(ParsedLine({"--version"}).version);
  EXPECT_TRUE(ParsedLine({"-V"}).version);
  // Nothing is suggested for a name far from every option.
  const Result<CommandLine> far = ParseCommandLine({"--frobnicate-everything", "p"});
  ASSERT_FALSE(far.ok());
  EXPECT_EQ(far.error().Message().find("did you mean"), std::string::npos);
}

// A config file holds long options; the command line wins over it option by
// option, repeatable ones included.
TEST(CommandLineTest, FlagsStandOverTheConfigFileOptionByOption) {
  // Config entries are long options with their values after '='; several of them name the same
  // option.
  const std::vector<std::string> config = {"--check-anchors",          "--jobs=3",
                                           "--exclude=^https://a",     "--exclude=^https://b",
                                           "--report=junit=links.xml", "--no-layout"};
  // The line names --exclude, --layout and -j, so the file's --jobs, both of its --exclude values
  // and its --no-layout drop out.
  const Result<CommandLine> parsed =
      ParseWithConfig(config, "quorvel.toml", {"--exclude", "c", "--layout", "-j4", "site"});
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  // -j4 from the line beats --jobs=3 from the file.
  EXPECT_EQ(parsed->jobs, 4);
  // The line's single exclude replaces both of the file's instead of adding to them.
  EXPECT_EQ(parsed->web_excludes, std::vector<std::string>{"c"});
  // The line never names --report, so the file's value stays.
  EXPECT_EQ(parsed->reports, std::vector<std::string>{"junit=links.xml"});
  EXPECT_EQ(parsed->paths, std::vector<std::string>{"site"});
  const MemorySettingsStore nothing_saved;
  const RunOptions options =
      LoadRunOptions(OverlaySettingsStore(parsed->given, nothing_saved), "/tmp");
  // check_anchors comes only from the file, and the line's --layout stands over the file's
  // --no-layout.
  EXPECT_TRUE(options.check_anchors);
  EXPECT_TRUE(options.layout);

  // The file's own mistakes are told as its own.
  const Result<CommandLine> bad = ParseWithConfig({"--jobs=0"}, "ci.toml", {"site"});
  ASSERT_FALSE(bad.ok());
  // An error in the file alone is reported with the file's name in front.
  EXPECT_EQ(bad.error().Message().substr(0, 16), "ci.toml: --jobs ");
  // With no path anywhere, the merged parse fails, even though the empty file parses alone.
  EXPECT_FALSE(ParseWithConfig({}, "ci.toml", {}).ok());
}

TEST(CommandLineTest, SiteRunsTakeManyPathsJobsAndReports) {
  // Paths stand before, between and after the options.
  const std::vector<std::string> args = {"a.htm",
                                         "-j",
                                         "3",
                                         "docs",
                                         "--format",
                                         "sarif",
                                         "--output",
                                         "out.sarif",
                                         "--check-anchors",
                                         "--strict-case",
                                         "--exclude",
                                         "^https://a",
                                         "--exclude",
                                         "b",
                                         "--web-jobs",
                                         "7",
                                         "--max-page-size",
                                         "5"};
  const CommandLine command_line = ParsedLine(args);
  // Paths are collected in order, even with options between them.
  EXPECT_EQ(command_line.paths, (std::vector<std::string>{"a.htm", "docs"}));
  EXPECT_EQ(command_line.jobs, 3);
  EXPECT_EQ(command_line.format, OutputFormat::kSarif);
  EXPECT_EQ(command_line.output, "out.sarif");
  EXPECT_EQ(command_line.web_excludes, (std::vector<std::string>{"^https://a", "b"}));
  EXPECT_EQ(command_line.web_jobs, 7);
  EXPECT_EQ(command_line.max_page_size_mb, 5);
  // 64 is the fallback when --max-page-size is not given.
  EXPECT_EQ(ParsedLine({"a.htm"}).max_page_size_mb, 64);
  const RunOptions options = Parsed(args);
  EXPECT_TRUE(options.check_anchors);
  EXPECT_TRUE(options.strict_case);
}

// The man page and the completions are held to this table, so every entry
// must parse, with a value exactly when it says so, and the help must name
// it.
TEST(CommandLineTest, TheOptionTableIsWhatTheParserTakes) {
  // Built once, so that every option name can be looked for in the help.
  const std::string usage = UsageText();
  for (const Option& option : OptionTable()) {
    for (const std::string_view name : CommandLineNames(option)) {
      // Values the options with checks of their own take.
      const std::map<std::string_view, std::string> examples = {
          {"--limit", "gif=2"},
          {"--report", "json=r.json"},
          {"--site-url", "https://example.com/"},
      };
      // Each name is tried with a value when it takes one. Options whose own checks want a
      // particular form get a fitting example, choices get their first word, numbers get "2", and
      // anything else gets "a=b".
      std::vector<std::string> args{std::string(name)};
      if (option.value != OptionValue::kNone) {
        const auto example = examples.find(option.name);
        args.emplace_back(example != examples.end() ? example->second
                          : option.value == OptionValue::kChoice
                              ? std::string(option.choices.substr(0, option.choices.find(' ')))
                          : option.value == OptionValue::kNumber ? "2"
                                                                 : "a=b");
        // Without its value, an option that takes one is a usage error.
        EXPECT_FALSE(ParseCommandLine({std::string(name)}).ok()) << name;
      }
      args.emplace_back("page.htm");
      // With its value, if any, and a page, every name must parse.
      EXPECT_TRUE(ParseCommandLine(args).ok()) << ::testing::PrintToString(args);
      EXPECT_NE(usage.find(name), std::string::npos) << name << " is not in the help";
    }
    // An option has a value name exactly when it takes a value, and every option has help text.
    EXPECT_EQ(option.value == OptionValue::kNone, option.value_name.empty()) << option.name;
    EXPECT_FALSE(option.help.empty()) << option.name << option.key;
  }
}

}  // namespace
}  // namespace quorvel::cli
