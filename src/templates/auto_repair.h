#pragma once

#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "optimizer/run_interfaces.h"
#include "templates/template_store.h"

namespace quorvel {

/// Creates the missing document `out_file` that `link` (relative to `page`'s
/// folder, after its prefix was stripped) points to, from the named template:
/// makes the folders the link implies, expands the data index in order, fills
/// the template page and writes it with CR LF line ends plus one final CR LF,
/// replacing an existing file. Failed directives leave markers in the
/// document and do not fail the repair.
/// false, with nothing written, when the link or `out_file` leads outside the
/// page's folder or the template's page or data index cannot be read; false
/// when the document cannot be written.
bool AutoRepair(const TemplateStore& store, UserPrompts& prompts, const std::string& page,
                const std::string& link, const std::string& template_name,
                const std::string& out_file);

/// The run's repair hook: AutoRepair with the template the rules choose for
/// the link.
class TemplateRepairer final : public BrokenLinkRepairer {
 public:
  TemplateRepairer(const TemplateStore& store, const SettingsStore& settings, UserPrompts& prompts)
      : store_(store), settings_(settings), prompts_(prompts) {}

  bool Repair(const std::string& page, const std::string& link,
              const std::string& out_file) override;

 private:
  const TemplateStore& store_;
  const SettingsStore& settings_;
  UserPrompts& prompts_;
};

}  // namespace quorvel
