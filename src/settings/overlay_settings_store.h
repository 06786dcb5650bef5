#pragma once

#include <string>

#include "foundation/settings_store.h"

namespace quorvel {

/// Options given for one run laid over the saved ones, read only: a key
/// `over` holds wins, and a section `over` holds replaces the saved
/// section when read whole (size limits, AutoRepair rules).
class OverlaySettingsStore final : public SettingsStore {
 public:
  OverlaySettingsStore(const SettingsStore& over, const SettingsStore& under)
      : over_(over), under_(under) {}

  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& fallback = {}) const override;
  /// Writes nothing: the saved options are not this run's to change.
  Status SaveSetting(const std::string& section, const std::string& key,
                     const std::string& value) override;
  Status DeleteSetting(const std::string& section, const std::string& key) override;
  Pairs GetAllSettings(const std::string& section) const override;

 private:
  const SettingsStore& over_;
  const SettingsStore& under_;
};

}  // namespace quorvel
