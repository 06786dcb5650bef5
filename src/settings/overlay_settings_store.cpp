#include "settings/overlay_settings_store.h"

namespace quorvel {

std::string OverlaySettingsStore::GetSetting(const std::string& section, const std::string& key,
                                             const std::string& fallback) const {
  return over_.GetSetting(section, key, under_.GetSetting(section, key, fallback));
}

bool OverlaySettingsStore::SaveSetting(const std::string&, const std::string&, const std::string&) {
  return false;
}

bool OverlaySettingsStore::DeleteSetting(const std::string&, const std::string&) { return false; }

SettingsStore::Pairs OverlaySettingsStore::GetAllSettings(const std::string& section) const {
  Pairs pairs = over_.GetAllSettings(section);
  return pairs.empty() ? under_.GetAllSettings(section) : pairs;
}

}  // namespace quorvel
