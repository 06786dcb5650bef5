/*
 * Tracks, line by line, whether a page contains each of five layout tags, and words the finding
 * for a tag as a warning or an error.
 */
#include "optimizer/layout_checks.h"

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
  // Call this between pages; otherwise the found flags stay set from the previous page.
  for (LayoutCheck& row : rows_) row.found = false;
}

void LayoutChecks::MatchLayoutTags(std::string_view line) {
  // Upper-casing the line makes the match case-insensitive against the upper-case tag texts.
  // "<BODY" has no '>', so a BODY tag with attributes still counts.
  const std::string upper = ToUpperAscii(line);
  for (LayoutCheck& row : rows_) {
    // Once found, a row stays found for the rest of the page.
    if (!row.found && upper.find(row.tag_text) != std::string::npos) row.found = true;
  }
}

std::string LayoutFindingText(const LayoutCheck& check) {
  std::string text = check.severity == Severity::kWarning ? "Warning" : "Error";
  text += ": ";
  text += check.message;
  return text;
}

}  // namespace quorvel
