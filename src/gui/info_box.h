#pragma once

#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"

namespace quorvel {

/// The buttons of an info box.
enum class InfoBoxButtons { kOkCancel, kOkOnly };

/// Shows a notice the user may silence for good. `key` names the setting in
/// "General" that remembers the wish; once it holds a non-zero number the
/// call answers OK without showing anything. `icon` is a picture number (0
/// for none); an empty `title` gives the application's title.
/// True for OK (or a silenced notice), false for Cancel.
bool ShowInfoBox(SettingsStore& settings, UserPrompts& prompts, const std::string& message,
                 int icon, const std::string& key, InfoBoxButtons buttons,
                 const std::string& title = "");

}  // namespace quorvel
