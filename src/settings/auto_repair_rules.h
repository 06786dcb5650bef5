#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/settings_store.h"

namespace quorvel {

/// An AutoRepair rule: criteria text and template name.
using AutoRepairRule = std::pair<std::string, std::string>;

/// The stored rules, in the store's order.
std::vector<AutoRepairRule> LoadAutoRepairRules(const SettingsStore& store);

/// Deletes the rules of `removed` criteria, then stores `rules` (without the
/// blanks around their texts; a later rule of the same criteria wins).
/// Returns an error for every write that failed; the rest go on.
std::vector<Error> StoreAutoRepairRules(SettingsStore& store,
                                        const std::vector<AutoRepairRule>& rules,
                                        const std::vector<std::string>& removed);

}  // namespace quorvel
