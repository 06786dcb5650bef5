#pragma once

#include <string>

#include "foundation/error.h"
#include "foundation/user_prompts.h"

namespace quorvel {

/// Shows `error` in a critical message box under the application's title:
/// `lead` (what the user asked for, when given) on the first line, the
/// error's message below it.
void ShowError(UserPrompts& prompts, const Error& error, const std::string& lead = "");

}  // namespace quorvel
