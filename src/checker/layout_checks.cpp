/*
 * Keeps the five skeleton-tag rows of a page and marks a row found when its tag text occurs in a
 * line fed to MatchLayoutTags. A row that has been found stays found until Reset. Each line is
 * upper-cased first, so the upper-case row texts match in any letter case. LayoutFindingText turns
 * a row into its warning or error text.
 */
#include "checker/layout_checks.h"

#include "foundation/text_utils.h"

namespace quorvel {

LayoutChecks::LayoutChecks()
    : rows_{{
          {"<!DOCTYPE", false, "!DOCTYPE tag missing in the top of the document.",
           Severity::kWarning},
          {"<HTML>", false, "HTML identification begin-tag missing.", Severity::kError},
          {"<BODY", false, "BODY begin-tag missing.", Severity::kError},
          {"</BODY>", false, "BODY end-tag missing.", Severity::kError},
          {"</HTML>", false, "HTML identification end-tag missing.", Severity::kError},
      }} {}

void LayoutChecks::Reset() {
  // Needed between pages, since MatchLayoutTags never clears a row.
  for (LayoutCheck& row : rows_) row.found = false;
}

namespace {

/// "<HTML" standing as a whole tag name: followed by '>', a blank or the
/// end of the line, so <html lang="en"> counts and <HTMLX> does not.
bool HasHtmlBeginTag(std::string_view upper) {
  for (auto at = upper.find("<HTML"); at != std::string_view::npos;
       at = upper.find("<HTML", at + 1)) {
    // 5 is the length of "<HTML".
    const std::size_t next = at + 5;
    // A tag cut off at the end of the line counts, since its attributes may follow on the next
    // line.
    if (next == upper.size()) return true;
    const char c = upper[next];
    // On any other character, as in "<HTMLX>", the search goes on from the next position in the
    // line.
    if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\f') return true;
  }
  return false;
}

}  // namespace

void LayoutChecks::MatchLayoutTags(std::string_view line) {
  const std::string upper = ToUpperAscii(line);
  for (LayoutCheck& row : rows_) {
    // Rows already found are skipped, so a later line cannot unmark them.
    if (row.found) continue;
    // The other rows are plain substring searches, so a tag split across two lines is not found.
    row.found = row.tag_text == "<HTML>" ? HasHtmlBeginTag(upper)
                                         : upper.find(row.tag_text) != std::string::npos;
  }
}

std::string LayoutFindingText(const LayoutCheck& check) {
  std::string text = check.severity == Severity::kWarning ? "Warning" : "Error";
  text += ": ";
  text += check.message;
  return text;
}

}  // namespace quorvel
