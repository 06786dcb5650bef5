/*
 * Shows a notice unless its setting in General already holds a non-zero number, and stores "1"
 * there when the user ticks the box, so that every later call answers 1 without showing anything.
 */
#include "windows/info_box.h"

#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

int ShowInfoBox(SettingsStore& settings, UserPrompts& prompts, const std::string& message, int icon,
                const std::string& key, int flags, const std::string& title) {
  // A missing setting reads as "0", so a notice never silenced is shown.
  if (ReadStoredNumber(settings.GetSetting(settings::kGeneral, key, "0")) != 0) return 1;
  const InfoBoxAnswer answer = prompts.AskInfoBox(title.empty() ? strings::kAppTitle : title,
                                                  message, icon, (flags & kInfoBoxOkOnly) != 0);
  // Whichever button closed the box, a ticked box silences the notice.
  if (answer.dont_show_again) settings.SaveSetting(settings::kGeneral, key, "1");
  return answer.button;
}

}  // namespace quorvel
