#pragma once

#include "foundation/error.h"
#include "settings/option_table.h"
#include "web/web_link_checker.h"

namespace quorvel::cli {

/// How the command line asks web links to be asked. Its values are checked
/// whether or not --check-web is given, so a mistake shows at once.
Result<web::WebCheckOptions> WebCheckOptionsOf(const CommandOptions& command);

}  // namespace quorvel::cli
