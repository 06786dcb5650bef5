#include "optimizer/page_rewriter.h"

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "optimizer/link_scanner.h"

namespace quorvel {

namespace {

/// The line end a page uses: that of its first ended line, else CR LF.
std::string_view PageLineEnd(std::string_view contents) {
  const auto lf = contents.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return lf > 0 && contents[lf - 1] == '\r' ? "\r\n" : "\n";
}

/// Appends a line with its own line end, or the page's when it has none. A
/// last line ending in a lone CR takes that CR as its end: an LF after it
/// would make a CR LF of it and change the line, or add an empty one.
void AppendLine(std::string& out, std::string_view text, std::string_view ending,
                std::string_view page_line_end) {
  out += text;
  if (!ending.empty()) {
    out += ending;
  } else if (!text.ends_with('\r')) {
    out += page_line_end;
  }
}

}  // namespace

bool ReplacePage(const std::string& page, std::string_view contents, std::string* err) {
  return RewritePage(page, contents, err);
}

bool EraseEmptyLines(const std::string& page, std::string* err) {
  std::string contents;
  if (!ReadFile(page, &contents, err)) return false;

  const std::string_view line_end = PageLineEnd(contents);
  std::string kept;
  kept.reserve(contents.size() + 2);
  ForEachLine(contents, [&](const TextLine& line) {
    // A last line holding a lone CR is an empty line that ends in that CR.
    const bool empty = line.text.empty() || (line.ending.empty() && line.text == "\r");
    if (!empty) AppendLine(kept, line.text, line.ending, line_end);
  });
  if (kept == contents) return true;
  return ReplacePage(page, kept, err);
}

LocalUseOutcome OptimizeForLocalUse(const std::string& page, const std::string& /*staging_folder*/,
                                    std::string* err) {
  if (!FileExists(page)) return LocalUseOutcome::kNoPage;
  std::string contents;
  if (!ReadFile(page, &contents, err)) return LocalUseOutcome::kFailed;

  const std::string_view line_end = PageLineEnd(contents);
  bool changed = false;
  std::string rewritten;
  rewritten.reserve(contents.size() + 2);
  ForEachLine(contents, [&](const TextLine& line) {
    std::string text(line.text);
    const std::string value = QuotedAttrValue("href", text);
    if (!value.empty() && value.front() == '/') {
      // The value was taken lower-cased; find it again in the line as written.
      const auto at = FindIgnoreCaseAscii(text, value);
      if (at != std::string::npos) {
        text.erase(at, 1);
        changed = true;
      }
    }
    AppendLine(rewritten, text, line.ending, line_end);
  });

  if (!changed) return LocalUseOutcome::kUnchanged;
  if (!ReplacePage(page, rewritten, err)) return LocalUseOutcome::kFailed;
  return LocalUseOutcome::kRewritten;
}

std::string LocalUseFailureMessage(const std::string& page, const std::string& reason) {
  return "Error optimizing for local \"" + page + "\": " + reason;
}

}  // namespace quorvel
