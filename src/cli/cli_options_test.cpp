#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/memory_settings_store.h"
#include "settings/settings_catalogue.h"

namespace quorvel::cli {
namespace {

CommandLine ParsedLine(const std::vector<std::string>& args) {
  const Result<CommandLine> parsed = ParseCommandLine(args);
  EXPECT_TRUE(parsed.ok()) << parsed.error().Message();
  return parsed ? *parsed : CommandLine{};
}

RunOptions Parsed(const std::vector<std::string>& args) {
  const MemorySettingsStore first_start;
  RunOptions options = LoadRunOptions(first_start, "/tmp");
  ApplyCommandLine(ParsedLine(args), options);
  return options;
}

TEST(CommandLineTest, FirstStartDefaults) {
  const RunOptions options = Parsed({"index.htm"});
  EXPECT_TRUE(options.every_link);
  EXPECT_FALSE(Parsed({"--first-links", "index.htm"}).every_link);
  EXPECT_FALSE(options.layout);
  EXPECT_FALSE(options.opt_for_local);
  EXPECT_FALSE(options.erase_empty_lines);
  EXPECT_FALSE(options.web_log);
  EXPECT_FALSE(options.show_log);
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kIgnore);
  EXPECT_EQ(options.log_folder, "/tmp");
  EXPECT_EQ(options.log_file, "/tmp/log.txt");
  EXPECT_EQ(options.default_viewer, "notepad.exe");
  EXPECT_TRUE(options.ext_max_sizes.empty());
}

TEST(CommandLineTest, FlagsSetTheirOptionsAndTheLastOneWins) {
  const RunOptions options =
      Parsed({"--layout", "--local", "--erase-empty-lines", "--html-log", "--log-folder", "/var/l",
              "--limit", "gif=500", "--limit", "JPG=40000=x", "--show-log", "--viewer", "less",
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
  EXPECT_EQ(options.ext_max_sizes[1].max_size, "40000=x");
  EXPECT_TRUE(options.show_log);
  EXPECT_EQ(options.default_viewer, "less");
  EXPECT_EQ(options.action_bl, BrokenLinkAction::kAutoRepair);
  EXPECT_EQ(Parsed({"--autorepair", "--ignore-broken", "p"}).action_bl, BrokenLinkAction::kIgnore);
  EXPECT_EQ(Parsed({"--log-folder", "/var/l/", "p"}).log_file, "/var/l/log.txt");
}

// The viewer starts in the log's folder, where a relative path would lead
// nowhere.
TEST(CommandLineTest, ARelativeLogFolderIsMadeAbsolute) {
  const std::string here = std::filesystem::current_path().string();
  const RunOptions options = Parsed({"--html-log", "--log-folder", "logs/./today", "x.htm"});
  EXPECT_EQ(options.log_folder, here + "/logs/today");
  EXPECT_EQ(options.log_file, here + "/logs/today/log.html");
}

TEST(CommandLineTest, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"-j", "0", "p"},
      {"--jobs", "x", "p"},
      {"-j2x", "p"},
      {"--output", "", "p"},
      {"--limit"},
      {"--limit", "=5", "p"},
      {"--limit", "gif", "p"},
      {"--format", "xml", "p"},
      {"--frobnicate", "p"},
      {"--log-folder", "", "p"},
  };
  for (const auto& args : bad) {
    const Result<CommandLine> parsed = ParseCommandLine(args);
    ASSERT_FALSE(parsed.ok()) << ::testing::PrintToString(args);
    EXPECT_NE(parsed.error().what, "");
  }
  EXPECT_EQ(ParsedLine({"--", "--odd-name.htm"}).paths, std::vector<std::string>{"--odd-name.htm"});
  EXPECT_TRUE(ParsedLine({"--help"}).help);
}

TEST(CommandLineTest, SiteRunsTakeManyPathsJobsAndReports) {
  CommandLine command_line =
      ParsedLine({"a.htm", "-j", "3", "docs", "--format", "sarif", "--output", "out.sarif",
                  "--check-anchors", "--strict-case"});
  EXPECT_EQ(command_line.paths, (std::vector<std::string>{"a.htm", "docs"}));
  EXPECT_EQ(command_line.jobs, 3);
  EXPECT_EQ(command_line.format, OutputFormat::kSarif);
  EXPECT_EQ(command_line.output, "out.sarif");
  RunOptions options;
  ApplyCommandLine(command_line, options);
  EXPECT_TRUE(options.check_anchors);
  EXPECT_TRUE(options.strict_case);
  command_line = ParsedLine({"-j4", "--format", "junit", "p"});
  EXPECT_EQ(command_line.jobs, 4);
  EXPECT_EQ(command_line.format, OutputFormat::kJunit);
}

// The man page and the completions are held to this table, so every entry
// must parse, with a value exactly when it says so, and the help must name it.
TEST(CommandLineTest, TheOptionTableIsWhatTheParserTakes) {
  const std::string usage = UsageText();
  for (const OptionInfo& option : CommandLineOptions()) {
    std::vector<std::string> names{std::string(option.name)};
    if (!option.short_name.empty()) names.emplace_back(option.short_name);
    for (const std::string& name : names) {
      std::vector<std::string> args{name};
      if (option.value != OptionValue::kNone) {
        args.emplace_back(option.value == OptionValue::kChoice
                              ? option.choices.substr(0, option.choices.find(' '))
                          : option.value == OptionValue::kNumber ? "2"
                                                                 : "a=b");
        // Without its value, an option that takes one is a usage error.
        EXPECT_FALSE(ParseCommandLine({name}).ok()) << name;
      }
      args.emplace_back("page.htm");
      EXPECT_TRUE(ParseCommandLine(args).ok()) << ::testing::PrintToString(args);
    }
    EXPECT_NE(usage.find(option.name), std::string::npos) << option.name << " is not in the help";
    EXPECT_EQ(option.value == OptionValue::kNone, option.value_name.empty()) << option.name;
  }
}

}  // namespace
}  // namespace quorvel::cli
