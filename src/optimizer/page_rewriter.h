#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Replaces the page's contents without ever losing the page: the complete
/// new text goes to a fresh ".NAME.quorvel-XXXXXX" file in the page's own
/// folder, is synced, and is renamed over the page in one step. A page that
/// is a symbolic link has its target rewritten in the target's folder; the
/// owner, group and mode are kept. A page with other hard links is refused,
/// since the rename would part it from them. false + the reason otherwise;
/// the page is then byte-identical and no temporary file is left.
bool ReplacePage(const std::string& page, std::string_view contents, std::string* err);

/// Drops the page's empty lines; every other line keeps its own line end.
/// The page is rewritten only when a line goes. false + the reason when the
/// page cannot be read or rewritten.
bool EraseEmptyLines(const std::string& page, std::string* err);

enum class LocalUseOutcome { kNoPage, kUnchanged, kRewritten, kFailed };

/// Removes the leading '/' of the first href value of every line, so that
/// root-relative links work from a local folder. The page is rewritten only
/// when a line changed.
LocalUseOutcome OptimizeForLocalUse(const std::string& page, const std::string& staging_folder,
                                    std::string* err);

/// The message shown when OptimizeForLocalUse fails, with the reason.
std::string LocalUseFailureMessage(const std::string& page, const std::string& reason);

}  // namespace quorvel
