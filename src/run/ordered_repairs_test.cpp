#include "run/ordered_repairs.h"

#include <gtest/gtest.h>

namespace quorvel::run {
namespace {

/// Looks at the repairs' mark while it makes a repair, then fails or not.
class MarkingRepairer final : public BrokenLinkRepairer {
 public:
  Status Repair(const std::string&, const std::string& link, const std::string&,
                const std::string&) override {
    marks_while_repairing.push_back(ordered->Mark());
    if (fail) return Error{"cannot repair " + link, "refused"};
    return {};
  }
  OrderedRepairs* ordered = nullptr;
  bool fail = false;
  std::vector<std::optional<std::uint64_t>> marks_while_repairing;
};

TEST(OrderedRepairsTest, AMarkHoldsUntilTheNextRepairBegins) {
  SiteContext site;
  MarkingRepairer inner;
  OrderedRepairs ordered(&inner, site);
  inner.ordered = &ordered;

  const std::optional<std::uint64_t> before = ordered.Mark();
  EXPECT_TRUE(ordered.Unchanged(before));
  EXPECT_TRUE(ordered.Repair("p.htm", "a.htm", "/s/a.htm", "/s/"));
  EXPECT_FALSE(ordered.Unchanged(before));
  // A repair that fails may have made folders and copied files all the same.
  const std::optional<std::uint64_t> between = ordered.Mark();
  inner.fail = true;
  EXPECT_FALSE(ordered.Repair("p.htm", "b.htm", "/s/b.htm", "/s/"));
  EXPECT_FALSE(ordered.Unchanged(between));
  EXPECT_TRUE(ordered.Unchanged(ordered.Mark()));
  // No check may start on half-changed files.
  EXPECT_EQ(inner.marks_while_repairing,
            (std::vector<std::optional<std::uint64_t>>{std::nullopt, std::nullopt}));
  EXPECT_FALSE(ordered.Unchanged(std::nullopt));

  OrderedRepairs off(nullptr, site);
  EXPECT_FALSE(off.Repair("p.htm", "a.htm", "/s/a.htm", "/s/"));
  HeldRepairs held;
  EXPECT_FALSE(held.wanted());
  EXPECT_FALSE(held.Repair("p.htm", "a.htm", "/s/a.htm", "/s/"));
  EXPECT_TRUE(held.wanted());
}

}  // namespace
}  // namespace quorvel::run
