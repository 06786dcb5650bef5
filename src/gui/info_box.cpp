#include "gui/info_box.h"

#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

bool ShowInfoBox(SettingsStore& settings, UserPrompts& prompts, const std::string& message,
                 resources::Picture icon, const std::string& key, InfoBoxButtons buttons,
                 const std::string& title) {
  if (ReadStoredNumber(settings.GetSetting(settings::kGeneral, key, "0")) != 0) return true;
  const InfoBoxAnswer answer =
      prompts.AskInfoBox(title.empty() ? strings::kAppTitle : title, message,
                         static_cast<int>(icon), buttons == InfoBoxButtons::kOkOnly);
  // Whichever button closed the box, a ticked box silences the notice.
  // A choice that cannot be saved only brings the notice back next time.
  if (answer.dont_show_again) {
    static_cast<void>(settings.SaveSetting(settings::kGeneral, key, "1"));
  }
  // The prompt answers 1 for OK and 2 for Cancel.
  return answer.button != 2;
}

}  // namespace quorvel
