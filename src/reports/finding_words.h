#pragma once

#include <string_view>

#include "checker/link_object.h"
#include "checker/run_interfaces.h"

namespace quorvel::reports {

/// The words reports for other programs use: lower case, hyphenated, and
/// kept from version to version, unlike the texts people read.

/// "broken-link", "missing-object", ...: also the SARIF rule ids.
std::string_view FindingWord(FindingKind kind);
/// "error" or "warning".
std::string_view SeverityWord(Severity severity);
/// What a row is: "document", "broken-link", "web-link", "object", ...
std::string_view ObjectKindWord(ObjectKind kind);

/// The name people read for a finding's kind ("Broken link", ...).
std::string_view FindingTitle(FindingKind kind);

}  // namespace quorvel::reports
