/*
 * Loads and stores AutoRepair rules as the pairs of one settings section, with the criteria as the
 * key and the template name as the value.
 */
#include "settings/auto_repair_rules.h"

#include "foundation/text_utils.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

std::vector<AutoRepairRule> LoadAutoRepairRules(const SettingsStore& store) {
  std::vector<AutoRepairRule> rules;
  for (auto& pair : store.GetAllSettings(settings::kAutoRepair)) rules.push_back(std::move(pair));
  return rules;
}

std::vector<Error> StoreAutoRepairRules(SettingsStore& store,
                                        const std::vector<AutoRepairRule>& rules,
                                        const std::vector<std::string>& removed) {
  std::vector<Error> failures;
  const std::string section = settings::kAutoRepair;
  // Deletions come before the writes, so criteria that are both removed and present in `rules` end
  // up stored.
  for (const std::string& criteria : removed) {
    // A rule never stored has no key, and deleting an absent key is harmless.
    static_cast<void>(store.DeleteSetting(section, TrimBlanks(criteria)));
  }
  for (const auto& [criteria, template_name] : rules) {
    // Trimming makes " news/ " and "news/" the same key, so the later of two such rules overwrites
    // the earlier one.
    const std::string key = TrimBlanks(criteria);
    if (!store.SaveSetting(section, key, TrimBlanks(template_name))) {
      failures.push_back(SaveError(section, key));
    }
  }
  return failures;
}

}  // namespace quorvel
