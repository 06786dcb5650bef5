/*
 * Reads a store laid over another and refuses every write with an error naming the section and
 * key.
 */
#include "settings/overlay_settings_store.h"

namespace quorvel {

std::string OverlaySettingsStore::GetSetting(const std::string& section, const std::string& key,
                                             const std::string& fallback) const {
  // The under value, or the fallback, becomes the over store's fallback, so a key the over store
  // holds wins.
  return over_.GetSetting(section, key, under_.GetSetting(section, key, fallback));
}

Status OverlaySettingsStore::SaveSetting(const std::string& section, const std::string& key,
                                         const std::string&) {
  return Error{"the options of this run are not saved: " + section + "/" + key, {}};
}

Status OverlaySettingsStore::DeleteSetting(const std::string& section, const std::string& key) {
  return Error{"the options of this run are not saved: " + section + "/" + key, {}};
}

SettingsStore::Pairs OverlaySettingsStore::GetAllSettings(const std::string& section) const {
  Pairs pairs = over_.GetAllSettings(section);
  // Sections are not merged; an over section with no pairs counts as absent.
  return pairs.empty() ? under_.GetAllSettings(section) : pairs;
}

}  // namespace quorvel
