#pragma once

#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "resources/resources.h"

namespace quorvel {

/// The buttons of an info box.
enum class InfoBoxButtons { kOkCancel, kOkOnly };

/// Shows a notice the user may silence for good. `key` names the setting in
/// "General" that remembers the wish; once it holds a non-zero number the
/// call answers OK without showing anything. `icon` is its picture; an empty `title` gives the
/// application's title. True for OK (or a silenced notice), false for Cancel.
bool ShowInfoBox(SettingsStore& settings, UserPrompts& prompts, const std::string& message,
                 resources::Picture icon, const std::string& key, InfoBoxButtons buttons,
                 const std::string& title = "");

}  // namespace quorvel
