/*
 * Turns each page's run outcome into a summary and adds it into site totals, counting web links
 * asked as checked objects.
 */
#include "run/run_totals.h"

#include <algorithm>

namespace quorvel::run {

std::int64_t CheckedObjectsOf(const RunOutcome& outcome) {
  // For example, 10 processed objects plus 3 web links asked give 13.
  return outcome.processed + outcome.web_links.asked;
}

RunSummary SummaryOf(const std::string& page, const RunOutcome& outcome) {
  RunSummary summary;
  summary.page = page;
  summary.log_file = outcome.log_file;
  summary.rating = outcome.rating;
  summary.processed = CheckedObjectsOf(outcome);
  summary.web_links = outcome.web_links;
  summary.unchecked = outcome.unchecked;
  summary.findings = outcome.findings;
  return summary;
}

void SiteTotals::Add(const RunOutcome& outcome) {
  ++pages;
  processed += CheckedObjectsOf(outcome);
  web_links += outcome.web_links;
  findings += outcome.findings;
  unchecked += outcome.unchecked;
  // A page that could not be read has no rating to count.
  if (outcome.rating > 0) ++ratings[static_cast<std::size_t>(std::clamp(outcome.rating, 1, 5))];
}

}  // namespace quorvel::run
