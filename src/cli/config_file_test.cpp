/*
 * Tests ConfigArguments on real files written to a temporary folder. One file covers every kind of
 * value and checks the exact argument list. A table of broken files checks each message for its
 * line and key, and that every message starts with the file's path. A missing file must fail too.
 */
#include "cli/config_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace quorvel::cli {
namespace {

TEST(ConfigFileTest, KeysAreLongOptionsAndValuesTheirArguments) {
  const testing::TempFolder folder;
  // The comment line yields nothing. no-settings = false yields nothing either, since that switch
  // has no other name.
  const std::string path = folder.Write("quorvel.toml",
                                        "# the site's checks\n"
                                        "check-anchors = true\n"
                                        "layout = false\n"
                                        "first-links = false\n"
                                        "no-settings = false\n"
                                        "jobs = 4\n"
                                        "format = \"junit\"\n"
                                        "exclude = [\"^https://a\", \"b\"]\n"
                                        "report = \"sarif=links.sarif\"\n"
                                        "limit = { gif = 2000, jpg = 3000 }\n");
  const Result<std::vector<std::string>> args = ConfigArguments(path);
  ASSERT_TRUE(args.ok()) << args.error().Message();
  // In the order of the keys, which the file keeps sorted.
  EXPECT_EQ(*args, (std::vector<std::string>{"--check-anchors", "--exclude=^https://a",
                                             "--exclude=b", "--every-link", "--format=junit",
                                             "--jobs=4", "--no-layout", "--limit=gif=2000",
                                             "--limit=jpg=3000", "--report=sarif=links.sarif"}));
}

TEST(ConfigFileTest, MistakesNameTheFileTheLineAndTheKey) {
  const testing::TempFolder folder;
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"jobs = \"x\"\nchek-web = true\n", "2: chek-web is no option; did you mean check-web?"},
      {"\n\njobs = \"4\"\n", "3: jobs takes a whole number"},
      {"layout = 1\n", "1: layout takes true or false"},
      {"exclude = [1]\n", "1: exclude takes a string or an array of them"},
      {"config = \"other.toml\"\n", "1: config belongs on the command line"},
      {"version = true\n", "1: version belongs on the command line"},
      {"jobs = = 4\n", "quorvel.toml:1: "},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Write("quorvel.toml", c.text);
    const Result<std::vector<std::string>> args = ConfigArguments(path);
    ASSERT_FALSE(args.ok()) << c.text;
    EXPECT_NE(args.error().Message().find(c.message), std::string::npos) << args.error().Message();
    // rfind(path, 0) equal to 0 means the message begins with the path.
    EXPECT_EQ(args.error().Message().rfind(path, 0), 0u) << args.error().Message();
  }
  // A file that does not exist fails at the read.
  EXPECT_FALSE(ConfigArguments(folder / "none.toml").ok());
}

}  // namespace
}  // namespace quorvel::cli
