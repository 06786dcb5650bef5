/*
 * Picks a template for a link: the first AutoRepair rule whose criteria occur in the lower-cased
 * link, or the fallback name when none do.
 */
#include "templates/template_choice.h"

#include "foundation/text_utils.h"

namespace quorvel {

std::string SuitableTemplate(const SettingsStore& settings, const std::string& link) {
  const std::string lower = ToLowerAscii(link);
  for (const auto& [criteria, template_name] :
       settings.GetAllSettings(std::string(kTemplateRulesSection))) {
    if (lower.find(criteria) != std::string::npos) return template_name;
  }
  return std::string(kFallbackTemplate);
}

}  // namespace quorvel
