/*
 * Keeps settings in memory as a vector of section/key/value rows, in the order they were first
 * saved. Each lookup scans the rows and matches section and key ignoring ASCII case, so saving
 * "Main"/"Width" after "main"/"width" updates the one row. Saving never fails, deleting a missing
 * row is an error, and GetAllSettings gives a section's pairs in row order.
 */
#include "foundation/memory_settings_store.h"

#include <algorithm>

#include "foundation/text_utils.h"

namespace quorvel {

std::vector<MemorySettingsStore::Row>::iterator MemorySettingsStore::Find(
    const std::string& section, const std::string& key) {
  return std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) {
    return EqualsIgnoreCaseAscii(row.section, section) && EqualsIgnoreCaseAscii(row.key, key);
  });
}

std::vector<MemorySettingsStore::Row>::const_iterator MemorySettingsStore::Find(
    const std::string& section, const std::string& key) const {
  // The const overload reuses the mutable scan through const_cast and modifies nothing; the
  // iterator converts back to a const one.
  return const_cast<MemorySettingsStore*>(this)->Find(section, key);
}

std::string MemorySettingsStore::GetSetting(const std::string& section, const std::string& key,
                                            const std::string& fallback) const {
  const auto row = Find(section, key);
  return row == rows_.end() ? fallback : row->value;
}

Status MemorySettingsStore::SaveSetting(const std::string& section, const std::string& key,
                                        const std::string& value) {
  if (auto row = Find(section, key); row != rows_.end()) {
    row->value = value;
  } else {
    // A new row keeps the case its section and key were first saved with; later saves in other
    // cases change only its value.
    rows_.push_back({section, key, value});
  }
  return {};
}

Status MemorySettingsStore::DeleteSetting(const std::string& section, const std::string& key) {
  const auto row = Find(section, key);
  if (row == rows_.end()) return Error{"no setting " + section + "/" + key + " to delete", {}};
  rows_.erase(row);
  return {};
}

SettingsStore::Pairs MemorySettingsStore::GetAllSettings(const std::string& section) const {
  Pairs pairs;
  for (const Row& row : rows_) {
    if (EqualsIgnoreCaseAscii(row.section, section)) pairs.emplace_back(row.key, row.value);
  }
  return pairs;
}

}  // namespace quorvel
