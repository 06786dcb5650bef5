// The two rewrites of a page on a scratch copy: erasing empty lines and
// local use. A rewrite either keeps the page's bytes or writes the new text
// whole; no empty line survives the first, and the second only ever drops a
// '/' (or the backslash written for one) from a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/local_use_rewriter.h"
#include "checker/page_rewriter.h"
#include "foundation/file_system.h"
#include "fuzz_support.h"

namespace {

std::vector<std::string> Texts(const std::string& contents) {
  std::vector<std::string> texts;
  quorvel::ForEachLine(contents,
                       [&texts](const quorvel::TextLine& line) { texts.emplace_back(line.text); });
  return texts;
}

bool IsOneSlashShorter(const std::string& before, const std::string& after) {
  // A slash that stood between a lone CR and the line's LF leaves that CR
  // just before the LF, where it reads as part of the line end.
  if (after.size() + 2 == before.size() && (before.ends_with("\r/") || before.ends_with("\r\\")) &&
      before.compare(0, after.size(), after) == 0) {
    return true;
  }
  if (after.size() + 1 != before.size()) return false;
  std::size_t i = 0;
  while (i < after.size() && after[i] == before[i]) ++i;
  return (before[i] == '/' || before[i] == '\\') &&
         before.compare(i + 1, std::string::npos, after, i) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  fuzz::SkipSyncs();
  using fuzz::Check;
  const std::string original(reinterpret_cast<const char*>(data), size);
  const std::string page = fuzz::ScratchFolder() + "/index.htm";

  fuzz::WriteScratch(page, original);
  Check(EraseEmptyLines(page).ok(), "erasing empty lines succeeds");
  const std::string erased = fuzz::ReadScratch(page);
  std::vector<std::string> kept;
  for (const std::string& text : Texts(original)) {
    if (!text.empty()) kept.push_back(text);
  }
  if (!kept.empty() && kept.back() == "\r" && !original.ends_with('\n')) kept.pop_back();
  const std::vector<std::string> after = Texts(erased);
  for (const std::string& text : after) Check(!text.empty(), "no empty line remains");
  Check(after == kept, "every other line is kept, in order");
  Check(EraseEmptyLines(page).ok() && fuzz::ReadScratch(page) == erased,
        "a second erase changes nothing");

  fuzz::WriteScratch(page, original);
  const Result<LocalUseOutcome> rewritten = OptimizeForLocalUse(page, "");
  Check(rewritten.ok() && *rewritten != LocalUseOutcome::kNoPage, "local use succeeds");
  const LocalUseOutcome outcome = *rewritten;
  const std::string local = fuzz::ReadScratch(page);
  if (outcome == LocalUseOutcome::kUnchanged) {
    Check(local == original, "an unchanged page keeps its bytes");
  } else {
    const std::vector<std::string> before_lines = Texts(original);
    const std::vector<std::string> after_lines = Texts(local);
    Check(before_lines.size() == after_lines.size(), "local use keeps the lines");
    for (std::size_t i = 0; i < after_lines.size(); ++i) {
      Check(after_lines[i] == before_lines[i] || IsOneSlashShorter(before_lines[i], after_lines[i]),
            "local use only drops one slash from a line");
    }
  }
  return 0;
}
