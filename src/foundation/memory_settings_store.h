#pragma once

#include <string>
#include <vector>

#include "foundation/settings_store.h"

namespace quorvel {

/// A settings store that lives only as long as the program: for runs that
/// must not touch the user's saved settings, and for tests.
class MemorySettingsStore final : public SettingsStore {
 public:
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& fallback = {}) const override;
  Status SaveSetting(const std::string& section, const std::string& key,
                     const std::string& value) override;
  Status DeleteSetting(const std::string& section, const std::string& key) override;
  Pairs GetAllSettings(const std::string& section) const override;

 private:
  struct Row {
    std::string section, key, value;
  };
  std::vector<Row>::iterator Find(const std::string& section, const std::string& key);
  std::vector<Row>::const_iterator Find(const std::string& section, const std::string& key) const;

  std::vector<Row> rows_;
};

}  // namespace quorvel
