#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

#include "checker/run_interfaces.h"
#include "web/web_answer.h"
#include "web/web_link_checker.h"

namespace quorvel::web {

/// The run's status of a web link from the checker's answer.
WebLinkStatus StatusOf(const WebAnswer& answer);

/// The run's web-link seam on top of a WebLinkChecker. `progress(answered,
/// total)` is told after each answer. The checker must outlive the asker.
/// Pages checked side by side may call Ask at once: they take turns, and
/// share what the checker already found.
class CheckerWebLinkAsker final : public WebLinkAsker {
 public:
  using Progress = std::function<void(std::size_t answered, std::size_t total)>;

  explicit CheckerWebLinkAsker(WebLinkChecker& checker, Progress progress = {})
      : checker_(checker), progress_(std::move(progress)) {}

  void Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) override;

 private:
  WebLinkChecker& checker_;
  Progress progress_;
  std::mutex mutex_;
};

}  // namespace quorvel::web
