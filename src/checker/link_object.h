#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "checker/link_scanner.h"

namespace quorvel {

/// What the run found a linked object to be.
enum class ObjectKind {
  kExistingDocument,  ///< local href, target exists, an HTML page (or a folder, or the page)
  kArchive,           ///< local href, target exists, a ZIP or RAR archive
  kExecutable,        ///< local href, target exists, an EXE or COM program
  kOtherFile,         ///< local href, target exists, any other file
  kBrokenLink,        ///< local href, target missing
  kRepairedLink,      ///< broken link that AutoRepair created during the run
  kWebLink,           ///< href or src to another site, or a link of another scheme
  kPresentSrc,        ///< local src, target exists
  kMissingSrc,        ///< local src, target missing
  kBrokenAnchor,      ///< local href, target page exists but lacks the '#name' it asks for
  kBrokenWebLink,     ///< href to another site that did not answer as it should
  kExcluded,          ///< local link the user's exclusions leave unchecked
};

/// What a server said about a web link that was asked.
struct WebLinkStatus {
  /// A request went out; an excluded link or another scheme is answered
  /// without one.
  bool asked = false;
  bool broken = false;
  /// The final HTTP status, or 0 when the server gave none.
  int http_status = 0;
  /// Why there is no status ("timeout", "DNS", ...); empty when there is one.
  std::string error;
  /// The row's status text, e.g. "Broken web link (404)".
  std::string status_text;
  /// The log's message, e.g. "Web link not reachable: 404 Not Found."
  std::string log_text;
  /// Where the redirects that were followed led; empty when none were.
  std::string redirected_to;
  /// Not asked because an exclude pattern matched it.
  bool excluded = false;
  /// The answer an earlier run got, kept in the cache: nothing was sent.
  bool from_cache = false;

  bool operator==(const WebLinkStatus&) const = default;
};

/// One linked object of a page: one row of the results.
struct LinkObject {
  ObjectKind kind = ObjectKind::kBrokenLink;
  LinkAttribute attribute = LinkAttribute::kHref;
  /// The link as written on the page, character references decoded, outer
  /// blanks removed and letter case kept: what rows show, what a local link
  /// is looked up by and what a web link is asked as.
  std::string link;
  /// The server's answer, once a web link was asked.
  std::optional<WebLinkStatus> web;
  /// The resolved path the run looked at; empty for a web link.
  std::string target;
  /// The target is a folder or the page itself: nothing of its own to
  /// create or edit.
  bool names_document = true;
  /// The extension of the file the link names (FileExtension); empty for a
  /// name without one and for a folder.
  std::string extension;
  /// 1-based line and column (byte offset of the value's first character).
  std::int64_t line = 0;
  std::int64_t column = 0;
  /// Size of the target in bytes, when it exists and is a file.
  std::optional<std::uint64_t> size;
  /// The target exists and is larger than the limit for its extension.
  bool over_size_limit = false;
  /// A repair command of the results window created the document after the
  /// run: the row shows the repaired picture, status and new size, and keeps
  /// its kind and tag, so it can be repaired again.
  bool repaired_after_run = false;

  bool operator==(const LinkObject&) const = default;
};

/// True for rows whose document the repair commands may create: broken and
/// repaired links.
inline bool OffersRepair(const LinkObject& object) {
  return object.kind == ObjectKind::kBrokenLink || object.kind == ObjectKind::kRepairedLink;
}
/// True for rows whose document can be opened for editing: existing and
/// repaired documents.
inline bool OffersEdit(const LinkObject& object) {
  return object.names_document &&
         (object.kind == ObjectKind::kRepairedLink || object.kind == ObjectKind::kExistingDocument);
}

}  // namespace quorvel
