#pragma once

#include <string>
#include <string_view>

#include "foundation/settings_store.h"

namespace quorvel {

/// Settings section holding one rule per key: criteria text = template name.
inline constexpr std::string_view kTemplateRulesSection = "AutoRepair";
inline constexpr std::string_view kFallbackTemplate = "base";

/// The template of the first rule, in the store's order, whose criteria text
/// occurs in `link` lower-cased (the form rules were always written against;
/// the criteria's own letter case counts, no wildcards); kFallbackTemplate
/// when none does.
std::string SuitableTemplate(const SettingsStore& settings, const std::string& link);

}  // namespace quorvel
