// The link scanner against an HTML5 parser on hostile pages: both must list
// the same links, values and lines up to the first place where the parser's
// tree cannot judge a scanner that reads tags as the tokenizer does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checker/link_scanner.h"
#include "html_judge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string report =
      testing::CompareWithJudge(testing::JudgePage(page), testing::ScanWithoutOpenTag(page));
  if (!report.empty()) {
    std::fprintf(stderr, "%s", report.c_str());
    std::abort();
  }
  return 0;
}
