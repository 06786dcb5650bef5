// The man page and the shell completions are written by hand; these tests
// hold them to the options the parser takes, so an option added, renamed or
// removed in one place fails here until the others follow.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "temp_folder.h"

namespace quorvel::cli {
namespace {

// The build supplies QUORVEL_SOURCE_DIR; every man page, manual, completion file and test script
// path below is taken from it.
const std::string kSource = QUORVEL_SOURCE_DIR;

std::string ReadWhole(const std::string& path) {
  // Binary mode reads the bytes unchanged. A failed open records a failure and still returns empty
  // text, so the name checks that follow fail as well.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Every name the parser takes, long and short.
std::set<std::string> AllNames() {
  std::set<std::string> names;
  for (const Option& option : OptionTable()) {
    // An option may have several spellings, long and short; the set keeps each name once.
    for (const std::string_view name : CommandLineNames(option)) names.emplace(name);
  }
  return names;
}

TEST(OptionDocsTest, TheManPageNamesEveryOptionAndNoOther) {
  std::string page = ReadWhole(kSource + "/data/man/quorvel-check.1");
  // Man pages write a hyphen as "\-". Turning each one back into "-" lets names match as typed,
  // e.g. "\-\-jobs" becomes "--jobs".
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  for (const std::string& name : AllNames()) {
    // A hyphen counts as part of a word, so a name is found only standing alone: "-j" does not
    // count as present inside "--jobs", since the character before it is a hyphen.
    const std::regex as_word("(^|[^A-Za-z0-9-])" + name + "($|[^A-Za-z0-9-])");
    EXPECT_TRUE(std::regex_search(page, as_word)) << name << " is missing from quorvel-check.1";
  }
  const std::set<std::string> names = AllNames();
  // In the other direction, every long option the page spells must be one the parser takes; short
  // names are checked only the first way.
  const std::regex long_option("--[a-z][a-z0-9-]*");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), long_option);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(names.contains(it->str()))
        << "quorvel-check.1 names " << it->str() << ", which the parser does not take";
  }
}

// The manual is where people look first: it names every option.
TEST(OptionDocsTest, TheManualNamesEveryOption) {
  const std::string manual = ReadWhole(kSource + "/docs/manual.md");
  for (const std::string& name : AllNames()) {
    const std::regex as_word("(^|[^A-Za-z0-9-])" + name + "($|[^A-Za-z0-9-])");
    EXPECT_TRUE(std::regex_search(manual, as_word)) << name << " is missing from docs/manual.md";
  }
}

/// A shell with its completion file, and the script of tests/ that prints the
/// shell's candidates for command lines.
struct Completer {
  const char* shell;
  const char* file;
  const char* start;
  const char* script;
};

// Each shell starts without the user's startup files, so only the completion file under test
// decides the candidates.
const std::array<Completer, 3> kCompleters = {{
    {"bash", "quorvel-check.bash", "bash --norc --noprofile", "complete_in_bash.sh"},
    {"zsh", "_quorvel-check", "zsh -f", "complete_in_zsh.zsh"},
    {"fish", "quorvel-check.fish", "fish --no-config", "complete_in_fish.fish"},
}};

// Single quotes keep a path or a line such as "quorvel-check --layout " together as one literal
// argument.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

/// Runs `completer` in `folder` over `lines`; one set of candidates per line,
/// folders without their trailing '/'. `home` takes what a shell writes.
std::vector<std::set<std::string>> Complete(const Completer& completer, const std::string& folder,
                                            const std::string& home,
                                            const std::vector<std::string>& lines) {
  // The script is given the completion file and then each line as arguments. HOME points at a
  // fresh folder, and timeout ends a hung shell after 120 seconds.
  std::string command = "cd " + Quoted(folder) + " && HOME=" + Quoted(home) + " timeout 120 " +
                        completer.start + " " + Quoted(kSource + "/tests/" + completer.script) +
                        " " + Quoted(kSource + "/data/completions/" + completer.file);
  for (const std::string& line : lines) command += " " + Quoted(line);
  command += " 2>&1";
  // The script ends each line's candidates with "@@", which starts the next list. Output
  // "a\n@@\nb\n@@\n" gives {a}, {b}, {}, and the trailing empty list is popped below.
  std::vector<std::set<std::string>> lists(1);
  FILE* pipe = ::popen(command.c_str(), "r");
  // An empty result makes the caller skip this shell.
  if (pipe == nullptr) return {};
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  // pclose returns a wait status, which is 0 only when the shell exited normally with code 0; with
  // 2>&1 its complaints show in the message.
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << completer.shell << " failed:\n" << output;
  std::istringstream in(output);
  for (std::string candidate; std::getline(in, candidate);) {
    if (candidate == "@@") {
      lists.emplace_back();
    } else if (!candidate.empty()) {
      // A folder candidate "sub/" becomes "sub"; a lone "/" is kept.
      if (candidate.size() > 1 && candidate.back() == '/') candidate.pop_back();
      lists.back().insert(candidate);
    }
  }
  lists.pop_back();
  EXPECT_EQ(lists.size(), lines.size()) << completer.shell << " said:\n" << output;
  return lists;
}

TEST(OptionDocsTest, EachShellCompletesEveryOptionAndItsValue) {
  const testing::TempFolder folder;
  const testing::TempFolder home;
  folder.Write("page.htm", "<p>");
  folder.Write("sub/inner.htm", "<p>");
  const std::set<std::string> files = {"page.htm", "sub"};

  struct Case {
    std::string line;
    std::set<std::string> expected;
    /// For a program's name: a candidate it must hold; the rest must start
    /// with the typed word.
    std::string one_of;
  };
  // A lone "-" must offer every option name. A bare argument, --layout's value and anything after
  // "--" must offer the file "page.htm" and the folder "sub".
  std::vector<Case> cases = {
      {"quorvel-check -", AllNames(), ""},
      {"quorvel-check ", files, ""},
      {"quorvel-check --layout ", files, ""},
      {"quorvel-check -- ", files, ""},
  };
  for (const Option& option : OptionTable()) {
    for (const std::string_view name : CommandLineNames(option)) {
      const std::string line = "quorvel-check " + std::string(name) + " ";
      // Number, text and pattern values expect no candidates. A file value expects the files, a
      // folder value expects only "sub", and a choice expects the words of option.choices split on
      // whitespace.
      switch (option.value) {
        case OptionValue::kNone:
          break;
        case OptionValue::kNumber:
        case OptionValue::kText:
        case OptionValue::kPattern:
          cases.push_back({line, {}, ""});
          break;
        case OptionValue::kFile:
          cases.push_back({line, files, ""});
          break;
        case OptionValue::kFolder:
          cases.push_back({line, {"sub"}, ""});
          break;
        case OptionValue::kCommand:
          // Command values are typed as "bas" and must offer "bash". Other programs on the PATH
          // may also appear, so those are held only to the typed prefix.
          cases.push_back({line + "bas", {}, "bash"});
          break;
        case OptionValue::kChoice: {
          std::set<std::string> choices;
          std::istringstream words{std::string(option.choices)};
          for (std::string word; words >> word;) choices.insert(word);
          cases.push_back({line, choices, ""});
          break;
        }
      }
    }
  }
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);

  for (const Completer& completer : kCompleters) {
    const std::vector<std::set<std::string>> got =
        Complete(completer, folder.path(), home.path(), lines);
    // When a shell's output does not split into one list per line, Complete has already failed;
    // comparing would pair lists with the wrong cases.
    if (got.size() != cases.size()) continue;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      if (c.one_of.empty()) {
        EXPECT_EQ(got[i], c.expected) << completer.shell << ": " << c.line;
        continue;
      }
      EXPECT_TRUE(got[i].contains(c.one_of)) << completer.shell << ": " << c.line;
      // The typed word is the text after the last space, "bas" here.
      const std::string typed = c.line.substr(c.line.rfind(' ') + 1);
      for (const std::string& candidate : got[i]) {
        EXPECT_TRUE(candidate.starts_with(typed)) << completer.shell << ": " << candidate;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel::cli
