/*
 * Builds a run's services from a program's ServiceParts. The constructor wires the template store,
 * the repairer and the shell. Create then compiles the link exclusions, optionally starts one
 * shared web checker, and ties cancellation to that checker.
 */
#include "run/run_setup.h"

#include <utility>

namespace quorvel::run {

// Initialisers follow declaration order, so parts_ is filled first and templates_ and repairer_
// read parts_ rather than the moved-from parameter.
RunSetup::RunSetup(ServiceParts parts)
    : parts_(std::move(parts)),
      templates_(parts_.templates_folder, parts_.data_folder),
      repairer_(templates_, *parts_.settings, *parts_.prompts) {
  services_.data_folder = parts_.data_folder;
  services_.shell = parts_.shell;
  services_.repairer = &repairer_;
}

Result<std::unique_ptr<RunSetup>> RunSetup::Create(ServiceParts parts, Cancellation* cancel) {
  // The web options are taken out before parts is moved into the constructor.
  std::optional<web::WebCheckOptions> web = std::move(parts.web);
  Result<LinkExclusions> exclusions = LinkExclusions::Create(parts.exclude);
  // A bad exclusion fails here, before any set-up is built.
  if (!exclusions) return exclusions.error();
  std::unique_ptr<RunSetup> setup(new RunSetup(std::move(parts)));
  setup->exclusions_ = std::move(exclusions).value();
  // Left null when there are no exclusions.
  if (!setup->exclusions_.empty()) setup->services_.exclusions = &setup->exclusions_;
  if (web) {
    auto created = web::WebLinkChecker::Create(std::move(*web), setup->parts_.web_cache);
    if (!created) return created.error();
    setup->checker_ = std::move(created).value();
    setup->web_asker_ =
        std::make_unique<web::CheckerWebLinkAsker>(*setup->checker_, setup->parts_.web_progress);
    setup->services_.web_links = setup->web_asker_.get();
    if (cancel != nullptr) {
      // A weak pointer keeps the cancellation from holding the checker alive; if the set-up is
      // gone, cancelling does nothing.
      cancel->OnCancel([checker = std::weak_ptr(setup->checker_)] {
        if (const auto alive = checker.lock()) alive->Cancel();
      });
    }
  }
  return setup;
}

}  // namespace quorvel::run
