/*
 * Turns link text from a page into a path on disk and back. ResolveLocalLink decodes a link and
 * picks its base: the page's folder, the site root or a "file:" path. It joins the two and runs
 * NormalizePath, which splits with Segments and applies "." and "..", and FileExtension labels the
 * result. RelativeLink goes the other way, from a folder to a normalized path. SiteLinkAsLocal
 * maps an absolute link to the deployed site onto a root-relative one.
 */
#include "checker/link_target.h"

#include <algorithm>
#include <vector>

#include "checker/link_scanner.h"
#include "foundation/text_utils.h"

namespace quorvel {

namespace {

// The value of one hex digit in either letter case, or -1 so PercentDecode can reject a malformed
// escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty pieces are dropped, so "//a///b//" gives {"a", "b"}, while "" and "/" give none; the views
// point into `path`, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) segments.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

/// The path a "file:" link names: "file:///abs" and "file://localhost/abs"
/// give "/abs"; another host's name is set aside, as it cannot be reached
/// from here; "file:rel" stays relative.
std::string_view FileUrlPath(std::string_view rest) {
  if (!rest.starts_with("//")) return rest;
  rest.remove_prefix(2);
  const auto slash = rest.find('/');
  return slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
}

}  // namespace

std::string FileExtension(std::string_view path) {
  const auto slash = path.rfind('/');
  // Only the last segment is searched, so the dot in "v1.2/readme" gives no extension; "name."
  // gives an empty one.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return ToUpperAscii(name.substr(dot + 1));
}

bool IsPageExtension(std::string_view extension) {
  // The comparison is exact and case-sensitive, so callers pass FileExtension's upper-cased
  // result.
  return extension == "HTM" || extension == "HTML" || extension == "SHTML" || extension == "XHTML";
}

std::string PercentDecode(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%" or "%2" is copied unchanged; "%20"
    // becomes one space byte.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string NormalizePath(std::string_view path) {
  // Without "." or ".." segments and repeated '/' there is nothing to do.
  if (path.find("/.") == std::string_view::npos && path.find("//") == std::string_view::npos &&
      !path.starts_with('.')) {
    return std::string(path);
  }
  const bool absolute = path.starts_with('/');
  // This is read from the input's end, because Segments drops the trailing '/' and the "." or ".."
  // that mark a folder; "a/b/.." gives "a/".
  const bool folder = path.ends_with('/') || path.ends_with("/.") || path.ends_with("/..") ||
                      path == "." || path == "..";
  std::vector<std::string_view> kept;
  for (const std::string_view segment : Segments(path)) {
    if (segment == ".") continue;
    if (segment == "..") {
      // ".." cancels the last kept name; an absolute path stops at '/' ("/.." gives "/"), a
      // relative one keeps it, and a kept ".." is never cancelled.
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(segment);
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (folder && !kept.empty()) out += '/';
  // A relative folder that reduces to nothing, such as "a/..", becomes "./"; an empty input never
  // gets here, since the fast path returns it as "".
  if (out.empty()) out = folder ? "./" : "";
  return out;
}

std::string RelativeLink(std::string_view from_folder, std::string_view to_path) {
  const std::vector<std::string_view> from = Segments(from_folder);
  const std::vector<std::string_view> to = Segments(to_path);
  // Only the folders of `to` are compared, so "/r/a/" to "/r/a" shares just "r" and gives "../a".
  std::size_t common = 0;
  // The last segment of `to` is a file unless the path ends in '/'.
  const std::size_t to_folders =
      to_path.ends_with('/') ? to.size() : (to.empty() ? 0 : to.size() - 1);
  while (common < from.size() && common < to_folders && from[common] == to[common]) ++common;
  std::string out;
  // One "../" is added per unshared folder of `from`, then the rest of `to`: "/r/sub/" to
  // "/r/docs/a.htm" gives "../docs/a.htm".
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  for (std::size_t i = common; i < to.size(); ++i) {
    out += to[i];
    if (i + 1 < to.size() || to_path.ends_with('/')) out += '/';
  }
  if (out.empty()) out = "./";
  return out;
}

std::string SiteRootOf(const LinkBase& base) {
  std::string root = base.site_root.empty() ? FolderOf(base.page) : base.site_root;
  if (root.empty()) root = "./";
  if (!root.ends_with('/')) root += '/';
  return root;
}

LinkTarget ResolveLocalLink(std::string_view link, const LinkBase& base) {
  if (!link.empty() && (link.front() == '#' || link.front() == '?')) {
    return {TargetKind::kThisPage, base.page, FileExtension(base.page)};
  }
  std::string path = PercentDecode(LinkPathPart(link));
  // Decoding runs first, so an escaped backslash also becomes a separator.
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string joined;
  if (path.size() >= 5 && EqualsIgnoreCaseAscii(std::string_view(path).substr(0, 5), "file:")) {
    const std::string_view named = FileUrlPath(std::string_view(path).substr(5));
    joined = named.starts_with('/') ? std::string(named) : FolderOf(base.page) + std::string(named);
  } else if (path.starts_with('/')) {
    // SiteRootOf ends in '/', so the link's own slash is dropped; with root "/site", "/../x.htm"
    // joins to "/site/../x.htm" and normalizes to "/x.htm".
    joined = SiteRootOf(base) + path.substr(1);
  } else {
    joined = FolderOf(base.page) + path;
  }
  if (joined.empty()) joined = "./";

  std::string normal = NormalizePath(joined);
  // An empty link also names a folder; trailing slashes are stripped except for a lone "/".
  const bool folder = path.empty() || normal.ends_with('/');
  if (folder) {
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (normal.empty()) normal = ".";
    return {TargetKind::kFolder, normal, {}};
  }
  // The extension comes from the decoded link, so "data%2Ejson" gives "JSON".
  return {TargetKind::kFile, normal, FileExtension(path)};
}

std::optional<std::string> SiteLinkAsLocal(std::string_view link, std::string_view site_url) {
  while (site_url.ends_with('/')) site_url.remove_suffix(1);
  const std::size_t scheme_end = site_url.find("://");
  if (site_url.empty() || scheme_end == std::string_view::npos) return std::nullopt;
  const std::size_t path_start = std::min(site_url.find('/', scheme_end + 3), site_url.size());
  // "//host/..." is the site's address without its scheme.
  std::string_view address = site_url;
  std::size_t host_end = path_start;
  // A scheme-relative link is matched against the address without "https:" (6 characters), and
  // host_end moves back by the same count.
  if (link.starts_with("//")) {
    address.remove_prefix(scheme_end + 1);
    host_end -= scheme_end + 1;
  }
  if (link.size() < address.size() ||
      !EqualsIgnoreCaseAscii(link.substr(0, host_end), address.substr(0, host_end)) ||
      link.substr(host_end, address.size() - host_end) != address.substr(host_end)) {
    return std::nullopt;
  }
  std::string_view rest = link.substr(address.size());
  // The address must end at a boundary, which rejects "example.com.evil.org" and "/docsa.htm".
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  if (rest.starts_with('/')) rest.remove_prefix(1);
  // One leading '/' is dropped and one put back, so an empty rest gives "/" and "?x=1" gives
  // "/?x=1".
  return "/" + std::string(rest);
}

}  // namespace quorvel
