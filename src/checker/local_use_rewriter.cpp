/*
 * Rewrites root-relative href values so a page works when opened from a folder on disk.
 * OptimizeForLocalUse reads the page and makes its folder and the site root absolute. It then
 * passes every line, in order, through LocalUseLine with one ScanState, because a tag or quoted
 * value can run across lines. The page is written back only when some line changed.
 */
#include "checker/local_use_rewriter.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "checker/link_scanner.h"
#include "checker/link_target.h"
#include "checker/page_rewriter.h"
#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

// An empty folder means the current one; if the path cannot be made absolute it is kept as given,
// with a trailing '/' added either way.
std::string AbsoluteFolder(const std::string& folder) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  std::string out = ec ? folder : absolute.lexically_normal().string();
  if (!out.ends_with('/')) out += '/';
  return out;
}

}  // namespace

std::string LocalUseLine(std::string_view line, const LocalUseBase& base, ScanState& state,
                         bool* changed) {
  std::string text(line);
  std::optional<FoundAttribute> href;
  // Only the first href found is considered, so a later href stays as written, even when the first
  // is not root-relative.
  for (FoundAttribute& found : ScanLinkAttributes(line, state)) {
    // A value that began on an earlier line has been written out already.
    if (found.source == LinkSource::kHref && found.lines_before == 0) {
      href = std::move(found);
      break;
    }
  }
  if (!href || !IsLocalLink(href->link)) return text;
  if (!href->link.starts_with('/') && !href->link.starts_with('\\')) return text;

  // The value as written, less the blanks a browser ignores around it.
  std::size_t begin = href->offset;
  // Blanks are trimmed inside the scanned span, so the slash of a quoted " /sp.htm" is still
  // found.
  std::size_t end = href->offset + href->length;
  while (begin < end && IsHtmlBlank(line[begin])) ++begin;
  while (end > begin && IsHtmlBlank(line[end - 1])) --end;
  if (begin == end || (line[begin] != '/' && line[begin] != '\\')) return text;

  if (base.site_root.empty()) {
    // Offsets from `line` still fit `text` because this is the only edit; "/" becomes "".
    text.erase(begin, 1);
  } else {
    const std::string_view written = line.substr(begin, end - begin);
    const auto rest_at = written.find_first_of("#?");
    std::string path(written.substr(0, rest_at));
    std::replace(path.begin(), path.end(), '\\', '/');
    // With root "/r/" and folder "/r/sub/", "/Docs/A.htm#Top" becomes "/r/Docs/A.htm" and then
    // "../Docs/A.htm#Top".
    const std::string target = NormalizePath(base.site_root + path.substr(1));
    std::string relative = RelativeLink(NormalizePath(base.page_folder), target);
    if (rest_at != std::string_view::npos) relative += written.substr(rest_at);
    text.replace(begin, end - begin, relative);
  }
  *changed = true;
  return text;
}

Result<LocalUseOutcome> OptimizeForLocalUse(const std::string& page, const std::string& site_root,
                                            std::uint64_t max_bytes) {
  if (!FileExists(page)) return LocalUseOutcome::kNoPage;
  const Result<FileContents> read = ReadFileWithIdentity(page, max_bytes);
  if (!read) return read.error();
  const std::string& contents = read->bytes;

  LocalUseBase base;
  base.page_folder = AbsoluteFolder(FolderOf(page));
  if (!site_root.empty()) base.site_root = AbsoluteFolder(site_root);

  const std::string_view line_end = PageLineEnd(contents);
  bool changed = false;
  std::string rewritten;
  // The spare bytes leave room for a line end the last line may gain.
  rewritten.reserve(contents.size() + 2);
  ScanState state;
  ForEachLine(contents, [&](const TextLine& line) {
    AppendLine(rewritten, LocalUseLine(line.text, base, state, &changed), line.ending, line_end);
  });

  if (!changed) return LocalUseOutcome::kUnchanged;
  if (Status written = RewritePage(page, rewritten, read->identity); !written)
    return written.error();
  return LocalUseOutcome::kRewritten;
}

std::string LocalUseFailureMessage(const std::string& page, const std::string& reason) {
  return "Error optimizing for local \"" + page + "\": " + reason;
}

}  // namespace quorvel
