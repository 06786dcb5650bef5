/*
 * Gives a run's log path: the folder, slash-ended, then log.html for web logs or log.txt.
 */
#include "checker/run_options.h"

#include "foundation/text_utils.h"

namespace quorvel {

std::string LogFileFor(const std::string& log_folder, bool web_log) {
  std::string file = log_folder;
  AddTrailingSlash(file);
  return file + (web_log ? "log.html" : "log.txt");
}

}  // namespace quorvel
