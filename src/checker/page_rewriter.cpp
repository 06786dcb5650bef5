/*
 * Removes empty lines from a page on disk. The page is read together with its identity, each kept
 * line is rebuilt by AppendLine with the ending PageLineEnd picks, and RewritePage replaces the
 * file only when the text changed.
 */
#include "checker/page_rewriter.h"

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"

namespace quorvel {

std::string_view PageLineEnd(std::string_view contents) {
  const auto lf = contents.find('\n');
  // With no LF anywhere, as in "only", the last line gets CR LF.
  if (lf == std::string_view::npos) return "\r\n";
  return lf > 0 && contents[lf - 1] == '\r' ? "\r\n" : "\n";
}

void AppendLine(std::string& out, std::string_view text, std::string_view ending,
                std::string_view page_line_end) {
  out += text;
  if (!ending.empty()) {
    out += ending;
  } else if (!text.ends_with('\r')) {
    out += page_line_end;
  }
}

Status EraseEmptyLines(const std::string& page, std::uint64_t max_bytes) {
  const Result<FileContents> read = ReadFileWithIdentity(page, max_bytes);
  if (!read) return read.error();
  const std::string& contents = read->bytes;

  const std::string_view line_end = PageLineEnd(contents);
  std::string kept;
  kept.reserve(contents.size() + 2);
  ForEachLine(contents, [&](const TextLine& line) {
    // A last line holding a lone CR is an empty line that ends in that CR.
    const bool empty = line.text.empty() || (line.ending.empty() && line.text == "\r");
    // A last line holding only a CR counts as empty; keeping it and adding an LF would turn it
    // into an empty CR LF line.
    if (!empty) AppendLine(kept, line.text, line.ending, line_end);
  });
  // An unchanged page is never written, so its file stays exactly as it was.
  if (kept == contents) return {};
  return RewritePage(page, kept, read->identity);
}

}  // namespace quorvel
