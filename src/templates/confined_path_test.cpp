/*
 * Checks StaysInsideFolder against a table of relative paths, each paired with whether it must
 * stay inside the folder it is taken from.
 */
#include "templates/confined_path.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(StaysInsideFolder, CountsSegmentsAndRejectsAbsolutePaths) {
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"new.htm", true},          {"sub/dir/new.htm", true},
      {"a/../x.htm", true},       {"./a/./../x.htm", true},
      {"a//b/../../x.htm", true}, {"", true},
      {"../x.htm", false},        {"a/../../x.htm", false},
      {"a/../../a/x.htm", false}, {"./../x.htm", false},
      {"/etc/x.htm", false},      {"..", false},
      {"a..b/x.htm", true},       {"...", true},
  };
  // The expectations show the climb is checked at every step, so "a/../../a/x.htm" fails although
  // it ends back inside, while "a..b" and "..." count as plain names.
  for (const auto& c : cases) EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
}

}  // namespace
}  // namespace quorvel
