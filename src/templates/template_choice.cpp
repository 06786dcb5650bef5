#include "templates/template_choice.h"

namespace quorvel {

std::string SuitableTemplate(const SettingsStore& settings, const std::string& link) {
  for (const auto& [criteria, template_name] :
       settings.GetAllSettings(std::string(kTemplateRulesSection))) {
    if (link.find(criteria) != std::string::npos) return template_name;
  }
  return std::string(kFallbackTemplate);
}

}  // namespace quorvel
