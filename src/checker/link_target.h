#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// What a local link names once its anchor and query are set aside.
enum class TargetKind { kFile, kFolder, kThisPage };

/// Where a local link leads on disk.
struct LinkTarget {
  TargetKind kind = TargetKind::kFile;
  /// The resolved path, "." and ".." applied; a folder has no trailing '/'.
  std::string path;
  /// FileExtension of the file part; empty for a folder.
  std::string extension;
};

/// The folders a page's links are resolved against.
struct LinkBase {
  /// The page, as the run names it.
  std::string page;
  /// Where a link starting with '/' is looked for; empty means the page's
  /// own folder.
  std::string site_root;
};

/// Resolves a local link, in the letter case it was written in, as a browser
/// would: the part before '#'/'?' is percent-decoded, '\' counts as '/', "."
/// and ".." segments apply to the page's folder, a leading '/' starts at the
/// site root and "file:///abs" names "/abs". A link that is only an anchor or
/// a query names the page itself.
LinkTarget ResolveLocalLink(std::string_view link, const LinkBase& base);

/// A link to the deployed site at `site_url` ("https://example.com/docs/")
/// as a root-relative local link: "https://EXAMPLE.com/docs/a.htm#x" and
/// "//example.com/docs/a.htm#x" give "/a.htm#x". The scheme and host match
/// in any letter case, the path as written, and the address must end where
/// the link's path, query or fragment goes on. nullopt for a link elsewhere
/// and for an empty `site_url`.
std::optional<std::string> SiteLinkAsLocal(std::string_view link, std::string_view site_url);

/// The extension of the file `path` names: the text after the last dot of
/// its last segment, ASCII upper-cased, whatever its length ("app.json"
/// gives "JSON"). Empty when that segment has no dot or ends in one, and for
/// a folder ("docs/").
std::string FileExtension(std::string_view path);

/// True for the extensions of HTML pages: HTM, HTML, SHTML and XHTML.
bool IsPageExtension(std::string_view extension);

/// `text` with each "%HH" replaced by its byte; malformed escapes stay.
std::string PercentDecode(std::string_view text);

/// `path` with "." and ".." segments applied and repeated '/' folded. An
/// absolute path never climbs above '/'; a relative one keeps the ".."
/// segments it cannot apply. A trailing '/' is kept.
std::string NormalizePath(std::string_view path);

/// The relative link from the folder `from_folder` to `to_path` (both
/// normalized, both absolute or both relative to the same place), e.g.
/// "../docs/a.htm". A trailing '/' of `to_path` is kept.
std::string RelativeLink(std::string_view from_folder, std::string_view to_path);

/// The site root to use for `page`: `site_root` when given, else the page's
/// folder; always ends in '/'.
std::string SiteRootOf(const LinkBase& base);

}  // namespace quorvel
