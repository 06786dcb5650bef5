/*
 * Builds the store's save error, reads stored numbers, and loads run options through the desktop
 * loader.
 */
#include "settings/settings_catalogue.h"

#include <cmath>
#include <string>

#include "foundation/text_utils.h"
#include "settings/desktop_options.h"

namespace quorvel {

Error SaveError(const std::string& section, const std::string& key) {
  return Error{"cannot save " + section + "/" + key, ""};
}

int ReadStoredNumber(std::string_view text) {
  // The default rounding mode rounds halves to even.
  const double rounded = std::nearbyint(LeadingValue(text));
  // A rounded value beyond 16 bits is clamped: "99999" gives 32767.
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int>(rounded);
}

RunOptions LoadRunOptions(const SettingsStore& store, const std::string& log_folder) {
  // Run options need no home folder, so it is passed empty.
  return LoadDesktopOptions(store, {log_folder, ""}).run;
}

}  // namespace quorvel
