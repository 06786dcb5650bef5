/*
 * Rewrites a site's pages in parallel, but pages that are one file are rewritten one after
 * another. Pages are first grouped by device and inode, and each group becomes one work item for
 * RunInOrder, which rewrites that group's pages in page order. Results are stored by page index
 * and returned in the order of `pages`.
 */
#include "run/site_rewrites.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>

#include "run/ordered_pool.h"

namespace quorvel::run {

std::vector<Result<PageRewrites>> RewriteSite(const std::vector<SitePage>& pages,
                                              const RunOptions& options, int jobs) {
  // Pages grouped by the file they are, each group in page order.
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::pair<dev_t, ino_t>, std::size_t> group_of;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    struct stat info {};
    // A page that stat cannot read gets a group of its own, so RewriteForRun still runs for it and
    // its error lands at its index, as none.htm does in the test.
    if (::stat(pages[i].path.c_str(), &info) == 0) {
      const auto [group, added] = group_of.try_emplace({info.st_dev, info.st_ino}, groups.size());
      if (!added) {
        groups[group->second].push_back(i);
        continue;
      }
    }
    groups.push_back({i});
  }

  using Rewritten = std::vector<std::pair<std::size_t, Result<PageRewrites>>>;
  std::vector<std::optional<Result<PageRewrites>>> done(pages.size());
  std::size_t next = 0;
  RunInOrder<Rewritten>(
      [&]() -> std::optional<std::size_t> {
        // Hands out group indices 0, 1, 2 and so on, then nullopt once every group has been taken.
        if (next == groups.size()) return std::nullopt;
        return next++;
      },
      jobs,
      [&](std::size_t group) {
        Rewritten rewritten;
        for (const std::size_t i : groups[group]) {
          rewritten.emplace_back(i, RewriteForRun(pages[i].path, options));
        }
        return rewritten;
      },
      [&](Rewritten&& rewritten) {
        for (auto& [i, outcome] : rewritten) done[i].emplace(std::move(outcome));
      });

  std::vector<Result<PageRewrites>> outcomes;
  outcomes.reserve(done.size());
  // Every page index is in exactly one group, so once every group's results have been taken in,
  // each optional holds a value.
  for (std::optional<Result<PageRewrites>>& outcome : done) outcomes.push_back(std::move(*outcome));
  return outcomes;
}

}  // namespace quorvel::run
