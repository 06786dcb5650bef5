#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace quorvel {

/// The names a '#name' link can reach in a page: every id attribute and the
/// name attribute of every <a>, character references decoded, letter case
/// kept (anchors compare exactly).
using AnchorSet = std::unordered_set<std::string>;

/// Collects the anchors of a whole page's text. Comments are passed over;
/// tags may span lines.
AnchorSet CollectAnchors(std::string_view contents);

/// True when `fragment` (the text after '#', as written) names a place in a
/// page with `anchors`: an exact match, its percent-decoded form, or the
/// empty fragment and "top", which browsers take as the page's start.
bool AnchorFound(const AnchorSet& anchors, std::string_view fragment);

}  // namespace quorvel
