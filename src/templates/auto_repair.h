#pragma once

#include <string>

#include "checker/run_interfaces.h"
#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "templates/template_store.h"

namespace quorvel {

/// Creates the missing document `out_file` (the resolved target of `link`,
/// a broken link as written on its page; the directives see it lower-cased)
/// from the named template: makes
/// the folders it lies in, expands the data index in order, fills the
/// template page and writes it with CR LF line ends plus one final CR LF,
/// to a temporary file put in place in one step. Failed directives leave
/// markers in the document and do not fail the repair.
/// An error, with nothing written, when `out_file` lies outside the folder
/// tree of `confine_folder`, the template's page or data index cannot be
/// read, or the document exists by now (matched without regard to ASCII
/// case, as lookups match it): a document made meanwhile is never
/// replaced. An error when the document cannot be written.
Status AutoRepair(const TemplateStore& store, UserPrompts& prompts, const std::string& link,
                  const std::string& template_name, const std::string& out_file,
                  const std::string& confine_folder);

/// The run's repair hook: AutoRepair with the template the rules choose for
/// the link.
class TemplateRepairer final : public BrokenLinkRepairer {
 public:
  TemplateRepairer(const TemplateStore& store, const SettingsStore& settings, UserPrompts& prompts)
      : store_(store), settings_(settings), prompts_(prompts) {}

  Status Repair(const std::string& page, const std::string& link, const std::string& out_file,
                const std::string& confine_folder) override;

 private:
  const TemplateStore& store_;
  const SettingsStore& settings_;
  UserPrompts& prompts_;
};

}  // namespace quorvel
