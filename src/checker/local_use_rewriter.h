#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/link_scanner.h"
#include "foundation/error.h"
#include "foundation/file_system.h"

namespace quorvel {

/// Where root-relative links of a page lead when it is browsed from disk.
struct LocalUseBase {
  /// The page's folder and the site root, both absolute and ending in '/'.
  /// An empty `site_root` means the links only lose their leading slash.
  std::string page_folder;
  std::string site_root;
};

/// The line with the first href value that begins on it made usable from a
/// local folder, when that value starts with '/': without a site root the
/// slash is removed; with one the value becomes the relative path from the
/// page's folder to the target, with its '#'/'?' part kept as written. Only
/// the value the scanner found is edited; every other byte stays.
/// `state` carries tags and quoted values that go on to the next line.
std::string LocalUseLine(std::string_view line, const LocalUseBase& base, ScanState& state,
                         bool* changed);

enum class LocalUseOutcome { kNoPage, kUnchanged, kRewritten };

/// Rewrites the page so that its root-relative links work from a local
/// folder (LocalUseLine on every line). `site_root` may be empty. The page
/// is rewritten only when a line changed, and only while it is still the
/// file that was read; every line keeps its own end. Fails when the page
/// cannot be read (or is over `max_bytes`) or rewritten.
Result<LocalUseOutcome> OptimizeForLocalUse(const std::string& page, const std::string& site_root,
                                            std::uint64_t max_bytes = kAnySize);

/// The message shown when OptimizeForLocalUse fails, with the reason.
std::string LocalUseFailureMessage(const std::string& page, const std::string& reason);

}  // namespace quorvel
