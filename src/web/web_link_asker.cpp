/*
 * Converts the checker's answers into the run's link statuses and lets several pages share one
 * WebLinkChecker by serializing their Ask calls.
 */
#include "web/web_link_asker.h"

namespace quorvel::web {

WebLinkStatus StatusOf(const WebAnswer& answer) {
  WebLinkStatus status;
  status.asked = answer.verdict != WebVerdict::kNotAsked;
  status.broken = answer.verdict == WebVerdict::kBroken;
  status.http_status = answer.http_status;
  // The error name is filled in only when no HTTP status arrived.
  if (answer.http_status == 0) status.error = std::string(WebErrorName(answer.error));
  status.status_text = WebStatusText(answer);
  status.log_text = WebLogText(answer);
  status.redirected_to = answer.redirected_to;
  status.excluded = answer.excluded;
  status.from_cache = answer.from_cache;
  return status;
}

void CheckerWebLinkAsker::Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) {
  // Held for the whole check, so concurrent Ask calls take turns over the one checker and its
  // remembered answers.
  const std::lock_guard lock(mutex_);
  std::size_t answered = 0;
  // A cancelled check leaves links without an answer, as Ask allows.
  static_cast<void>(checker_.Check(urls, [&](std::size_t index, const WebAnswer& answer) {
    on_answer(index, StatusOf(answer));
    // `answered` counts only this call's answers, so progress is measured against this call's
    // list.
    if (progress_) progress_(++answered, urls.size());
  }));
}

}  // namespace quorvel::web
