#pragma once

#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"

namespace quorvel {

/// Bit of ShowInfoBox's flags that hides the Cancel button.
inline constexpr int kInfoBoxOkOnly = 1;

/// Shows a notice the user may silence for good. `key` names the setting in
/// "General" that remembers the wish; once it holds a non-zero number the
/// call answers 1 without showing anything. `icon` is a picture number (0 for
/// none); an empty `title` gives the application's title.
/// Returns 1 for OK (or a silenced notice) and 2 for Cancel.
int ShowInfoBox(SettingsStore& settings, UserPrompts& prompts, const std::string& message, int icon,
                const std::string& key, int flags, const std::string& title = "");

}  // namespace quorvel
