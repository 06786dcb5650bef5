/*
 * Turns stored option text back into numbers and flags and builds the run options from the
 * settings store, reading each key under the section and key names of `settings`. ReadStoredNumber
 * parses the leading decimal number of a value. ReadFlag treats any nonzero result as true.
 * LoadRunOptions reads every key with a default of its own, so a store that lacks the key still
 * gives a full RunOptions.
 */
#include "app/settings_catalogue.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace quorvel {

int ReadStoredNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  // The sign is optional and comes before the digits. For example, "  -2.5x" keeps "-2.5"; strtod
  // reads -2.5 and nearbyint gives -2. A value with no digits leaves an empty string, which strtod
  // reads as 0.
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  }
  const std::string number(text.substr(at, end - at));
  const double value = std::strtod(number.c_str(), nullptr);
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  // Values outside the 16-bit range are clamped, not wrapped: "40000" gives 32767 and "-99999"
  // gives -32768.
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int>(rounded);
}

namespace {

bool ReadFlag(const SettingsStore& store, const char* section, const char* key) {
  return ReadStoredNumber(store.GetSetting(section, key, "0")) != 0;
}

}  // namespace

RunOptions LoadRunOptions(const SettingsStore& store, const std::string& temp_folder) {
  using namespace settings;
  RunOptions options;
  // Only a value that rounds to 1 selects auto repair, so "1" and "0.6" do. Any other number,
  // including 2, means ignore.
  const int fill_mode = ReadStoredNumber(store.GetSetting(kOptions, kFillMode, "0"));
  options.action_bl = fill_mode == 1 ? BrokenLinkAction::kAutoRepair : BrokenLinkAction::kIgnore;
  options.layout = ReadFlag(store, kOptions, kLayoutChecks);
  options.every_link = ReadFlag(store, kOptions, kEveryLink);
  options.check_web = ReadFlag(store, kOptions, kCheckWeb);
  options.site_root = store.GetSetting(kOptions, kSiteRoot, "");
  options.opt_for_local = ReadFlag(store, kOptions, kOptimizeLocal);
  options.erase_empty_lines = ReadFlag(store, kOptions, kEraseEmptyLines);
  options.log_folder = store.GetSetting(kLogFile, kLogFilePath, temp_folder);
  options.default_viewer = store.GetSetting(kLogFile, kDefaultViewer, "notepad.exe");
  options.show_log = ReadFlag(store, kLogFile, kShowLog);
  options.web_log = ReadFlag(store, kLogFile, kHTMLLog);
  // Each key of the ObjectsSizes section is an extension, and its value is that extension's
  // maximum size, taken as the text stored.
  for (const auto& [extension, max_size] : store.GetAllSettings(kObjectsSizes)) {
    options.ext_max_sizes.push_back({extension, max_size});
  }
  // Derived last because it needs both the log folder and the web_log flag read above.
  options.log_file = LogFileFor(options.log_folder, options.web_log);
  return options;
}

}  // namespace quorvel
