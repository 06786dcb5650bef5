#include "checker/link_exclusions.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "status_matchers.h"

namespace quorvel {
namespace {

using testing::FailedWith;

// Local links are matched by the same linear-time engine as web links: a
// long link on a page cannot hold the run up, whatever the pattern, and a
// pattern that engine cannot run is refused before any page is read.
TEST(LinkExclusions, MatchLocalLinksInLinearTime) {
  const Result<LinkExclusions> exclusions =
      LinkExclusions::Create({"(a*)*b", "^(a|aa)+$", "^/api/"});
  ASSERT_TRUE(exclusions.ok());
  const std::string long_link = "docs/" + std::string(100'000, 'a') + ".htm";
  EXPECT_FALSE(exclusions->Excludes(long_link));
  EXPECT_TRUE(exclusions->Excludes("/api/v1/"));
  EXPECT_TRUE(exclusions->Excludes("docs/ab.htm"));
  EXPECT_FALSE(exclusions->Excludes("api/v1/"));
  EXPECT_TRUE(FailedWith(LinkExclusions::Create({"x", "a(?=b)"}), "a(?=b)"));
  EXPECT_TRUE(FailedWith(LinkExclusions::Create({"(a)\\1"}), "(a)\\1"));
}

// Pages of a site run are checked on several threads, which all ask about
// the same links: each gets the answer the patterns give.
TEST(LinkExclusions, ThreadsAskingAboutTheSameLinksAgree) {
  const Result<LinkExclusions> exclusions = LinkExclusions::Create({"\\.pdf$"});
  ASSERT_TRUE(exclusions.ok());
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string link = "file" + std::to_string(i % 50) + (i % 2 == 0 ? ".pdf" : ".htm");
        if (exclusions->Excludes(link) != (i % 2 == 0)) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quorvel
