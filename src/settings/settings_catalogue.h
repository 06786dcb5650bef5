#pragma once

#include <string>
#include <string_view>

#include "checker/run_options.h"
#include "foundation/error.h"
#include "foundation/settings_store.h"

namespace quorvel {

/// The sections of the store, and the keys that are no option of the
/// option table. Users' saved settings hold these names: they never change.
namespace settings {
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kOptions = "Options";
inline constexpr const char* kRecentFiles = "RecentFiles";
inline constexpr const char* kLogFile = "LogFile";
inline constexpr const char* kObjectsSizes = "ObjectsSizes";
inline constexpr const char* kAutoRepair = "AutoRepair";

// "General": the tip of the day, and the notices the user silenced
// (1 = do not show again).
inline constexpr const char* kShowTips = "ShowTips";
inline constexpr const char* kLastTip = "LastTip";
inline constexpr const char* kInfoNoPage = "InfoNoPage";
inline constexpr const char* kInfoOnBrowser = "InfoOnBrowser";
inline constexpr const char* kInfoOnTxtViewer = "InfoOnTxtViewer";
inline constexpr const char* kInfoOnTemplWiz = "InfoOnTemplWiz";
}  // namespace settings

/// A write to the store that failed: "cannot save SECTION/KEY". The store
/// gives no reason.
Error SaveError(const std::string& section, const std::string& key);

/// A stored flag or number as the program reads it back: the number the text
/// starts with as LeadingValue reads it (empty is 0), rounded half to even
/// and kept within the 16-bit range the values were written from.
int ReadStoredNumber(std::string_view text);

/// The run options saved by the desktop program; absent keys take their
/// first-start defaults, with the log in `log_folder`.
RunOptions LoadRunOptions(const SettingsStore& store, const std::string& log_folder);

}  // namespace quorvel
