#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/error.h"

namespace quorvel {

/// The per-user store of options and rules: string values addressed by
/// section and key, both compared without regard to letter case.
class SettingsStore {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  virtual ~SettingsStore() = default;
  /// The stored value, or `fallback` when the key or its section is absent.
  virtual std::string GetSetting(const std::string& section, const std::string& key,
                                 const std::string& fallback = {}) const = 0;
  /// Creates or replaces a value; an empty value is kept as such.
  virtual Status SaveSetting(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
  /// Removes a key; an error when it was not there or could not be removed.
  virtual Status DeleteSetting(const std::string& section, const std::string& key) = 0;
  /// The section's pairs in the order their keys were first created; the
  /// same on every read of an unchanged section.
  virtual Pairs GetAllSettings(const std::string& section) const = 0;
};

}  // namespace quorvel
