#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/optimization_run.h"
#include "foundation/error.h"
#include "foundation/settings_store.h"
#include "foundation/shell.h"
#include "foundation/user_prompts.h"
#include "run/cancellation.h"
#include "templates/auto_repair.h"
#include "templates/template_store.h"
#include "web/web_link_asker.h"
#include "web/web_link_checker.h"

namespace quorvel::run {

/// What a program has that a run's services are made of. The settings, the
/// prompts and the shell must outlive the services.
struct ServiceParts {
  /// The report template and banner, and the template store; each ends in '/'.
  std::string data_folder;
  std::string templates_folder;
  /// Where AutoRepair reads its rules, and how it asks the user.
  const SettingsStore* settings = nullptr;
  UserPrompts* prompts = nullptr;
  /// Opens logs in their viewer.
  Shell* shell = nullptr;
  /// How web links are asked; none means they are only listed.
  std::optional<web::WebCheckOptions> web;
  /// Where working web answers are kept between runs, if anywhere; it must
  /// outlive the services.
  web::WebAnswerCache* web_cache = nullptr;
  /// Told after each web answer how many of a page's web links are answered.
  web::CheckerWebLinkAsker::Progress web_progress;
  /// Regular expressions of the local links that are listed, not checked
  /// (LinkExclusions).
  std::vector<std::string> exclude;
};

/// The services of a run, made the same way for both programs: AutoRepair's
/// repairer, and one web checker for the whole run, so each address is
/// asked once however many pages link to it.
class RunSetup final {
 public:
  /// Fails when an exclusion is no regular expression or the web checker
  /// cannot start. Cancelling `cancel` (when given) stops the web requests
  /// at once, and every later one.
  static Result<std::unique_ptr<RunSetup>> Create(ServiceParts parts, Cancellation* cancel);

  RunSetup(const RunSetup&) = delete;
  RunSetup& operator=(const RunSetup&) = delete;

  /// The services with no results view yet: the run gives each page its own.
  const RunServices& services() const { return services_; }

  /// Why the web answer cache stopped being used, once it failed.
  std::optional<Error> web_cache_error() const {
    return checker_ ? checker_->cache_error() : std::nullopt;
  }

 private:
  explicit RunSetup(ServiceParts parts);

  ServiceParts parts_;
  TemplateStore templates_;
  TemplateRepairer repairer_;
  LinkExclusions exclusions_;
  /// Shared with the cancellation, which may outlive the set-up.
  std::shared_ptr<web::WebLinkChecker> checker_;
  std::unique_ptr<web::CheckerWebLinkAsker> web_asker_;
  RunServices services_;
};

}  // namespace quorvel::run
