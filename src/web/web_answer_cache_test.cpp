/*
 * Tests of WebAnswerCache: answers survive closing and reopening and are keyed by profile and
 * address, an update replaces or forgets them, old ones are pruned, files that are not its own are
 * refused and left unchanged, and two processes can write at once without loss. The helpers Fine,
 * OpenCache and Found turn a failed Result into a test failure and hand back plain values, so each
 * test compares entries directly.
 */
#include "web/web_answer_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace quorvel::web {
namespace {

using Entry = WebAnswerCache::Entry;
using Clock = WebAnswerCache::Clock;

// The default time is floored to whole seconds because the cache keeps answered_at to the second;
// with a finer time the entry read back would not compare equal under Entry's defaulted ==.
Entry Fine(int status, std::string redirected_to = {},
           Clock::time_point when = std::chrono::floor<std::chrono::seconds>(Clock::now())) {
  Entry entry;
  entry.http_status = status;
  entry.reason = "OK";
  entry.redirected_to = std::move(redirected_to);
  entry.answered_at = when;
  return entry;
}

std::unique_ptr<WebAnswerCache> OpenCache(const std::string& path) {
  auto opened = WebAnswerCache::Open(path);
  EXPECT_TRUE(opened.ok()) << opened.error().Message();
  // Returns null on failure so the caller's ASSERT_NE ends the test instead of dereferencing.
  return opened ? std::move(opened).value() : nullptr;
}

std::optional<Entry> Found(WebAnswerCache& cache, std::string_view profile,
                           std::string_view address) {
  auto found = cache.Find(profile, address);
  EXPECT_TRUE(found.ok()) << found.error().Message();
  // A failed lookup is recorded by the EXPECT and then reads as not found.
  return found ? *found : std::nullopt;
}

TEST(WebAnswerCacheTest, KeepsAnswersBetweenOpeningsByProfileAndAddress) {
  const testing::TempFolder folder;
  // The folders "new/folder" do not exist yet, so this also checks that Open creates them.
  const std::string path = folder / "new/folder/web-answers.db";
  // Forty days old, so the 30-day cut below removes it while the fresh entries stay.
  const Clock::time_point old = Clock::now() - std::chrono::hours(24 * 40);
  const Entry moved = Fine(200, "https://example.com/new");
  {
    // This cache is destroyed at the end of the block, so the one opened after it reads only what
    // reached the file.
    auto cache = OpenCache(path);
    ASSERT_NE(cache, nullptr);
    const std::vector<std::pair<std::string, Entry>> fine = {
        {"http://a/", Fine(200)}, {"http://b/", moved}, {"http://old/", Fine(204, {}, old)}};
    ASSERT_TRUE(cache->Update("p1", fine, {}));
  }
  auto cache = OpenCache(path);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(Found(*cache, "p1", "http://b/"), moved);
  // The same address under another profile is not found: each profile keeps its own answers.
  EXPECT_EQ(Found(*cache, "p2", "http://b/"), std::nullopt);
  EXPECT_EQ(Found(*cache, "p1", "http://c/"), std::nullopt);

  // A broken answer forgets the address; a new fine one replaces the old.
  const std::vector<std::string> broken = {"http://a/"};
  const std::vector<std::pair<std::string, Entry>> newer = {{"http://b/", Fine(203)}};
  ASSERT_TRUE(cache->Update("p1", newer, broken));
  EXPECT_EQ(Found(*cache, "p1", "http://a/"), std::nullopt);
  EXPECT_EQ(Found(*cache, "p1", "http://b/")->http_status, 203);

  ASSERT_TRUE(cache->ForgetOlderThan(Clock::now() - std::chrono::hours(24 * 30)));
  EXPECT_EQ(Found(*cache, "p1", "http://old/"), std::nullopt);
  EXPECT_NE(Found(*cache, "p1", "http://b/"), std::nullopt);
}

TEST(WebAnswerCacheTest, LeavesFilesThatAreNotACacheAlone) {
  const testing::TempFolder folder;
  const std::string text = folder.Write("notes.db", "some notes that are not a database at all");
  const std::string fifo = folder / "fifo.db";
  // A named pipe is not a regular file, so Open must refuse it without blocking on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string other = folder / "other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // A real SQLite database whose web_answers table has other columns must still be refused.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE web_answers (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // An empty path is refused too.
  for (const std::string& path : {text, fifo, other, std::string()}) {
    const auto opened = WebAnswerCache::Open(path);
    EXPECT_FALSE(opened.ok()) << path;
  }
  // The refused text file keeps its exact bytes.
  EXPECT_EQ(folder.Read("notes.db"), "some notes that are not a database at all");
}

// Two runs at once: each writes its answers in many small transactions
// while the other does, and nothing fails or goes missing.
// A failure in either process says why on stderr.
bool Said(const Error& error) {
  // Returns false so that write_all can end with `return Said(...)`.
  std::fprintf(stderr, "%s\n", error.Message().c_str());
  return false;
}

TEST(WebAnswerCacheTest, TwoProcessesWriteAtOnce) {
  const testing::TempFolder folder;
  const std::string path = folder / "web-answers.db";
  // 150 batches of 4 give 600 addresses per process, 1200 in all for the count at the end.
  constexpr int kBatches = 150;
  constexpr int kPerBatch = 4;
  const auto write_all = [&path](const std::string& who) {
    auto opened = WebAnswerCache::Open(path);
    if (!opened) return Said(opened.error());
    for (int batch = 0; batch < kBatches; ++batch) {
      std::vector<std::pair<std::string, Entry>> fine;
      for (int i = 0; i < kPerBatch; ++i) {
        fine.emplace_back("http://" + who + "/" + std::to_string(batch * kPerBatch + i), Fine(200));
      }
      if (auto wrote = (*opened)->Update("p", fine, {}); !wrote) return Said(wrote.error());
      // Reads between the writes, as a run's look-ups do.
      if (auto read = (*opened)->Find("p", "http://" + who + "/0"); !read)
        return Said(read.error());
    }
    return true;
  };
  // Forked before either side opens the cache, so each process holds its own database connection.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stream flushing that the child's copy of the test program
  // would otherwise run.
  if (child == 0) ::_exit(write_all("child") ? 0 : 1);
  const bool parent_wrote = write_all("parent");
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(parent_wrote);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto cache = OpenCache(path);
  ASSERT_NE(cache, nullptr);
  int found = 0;
  // Reads back every address of both writers in a fresh opening.
  for (const std::string who : {"child", "parent"}) {
    for (int i = 0; i < kBatches * kPerBatch; ++i) {
      if (Found(*cache, "p", "http://" + who + "/" + std::to_string(i))) ++found;
    }
  }
  EXPECT_EQ(found, 2 * kBatches * kPerBatch);
}

}  // namespace
}  // namespace quorvel::web
