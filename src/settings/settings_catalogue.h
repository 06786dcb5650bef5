#pragma once

#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/settings_store.h"
#include "optimizer/run_options.h"

namespace quorvel {

/// Section and key names of the stored options.
namespace settings {
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kOptions = "Options";
inline constexpr const char* kRecentFiles = "RecentFiles";
inline constexpr const char* kLogFile = "LogFile";
inline constexpr const char* kObjectsSizes = "ObjectsSizes";
inline constexpr const char* kAutoRepair = "AutoRepair";

inline constexpr const char* kFillMode = "FillMode";
inline constexpr const char* kLayoutChecks = "LayoutChecks";
inline constexpr const char* kEveryLink = "EveryLink";
inline constexpr const char* kCheckWeb = "CheckWeb";
inline constexpr const char* kCheckAnchors = "CheckAnchors";
inline constexpr const char* kStrictCase = "StrictCase";
inline constexpr const char* kSiteRoot = "SiteRoot";
inline constexpr const char* kOptimizeLocal = "OptimizeLocal";
inline constexpr const char* kEraseEmptyLines = "EraseEmptyLines";
inline constexpr const char* kARDefEditor = "ARDefEditor";
inline constexpr const char* kLogFilePath = "LogFilePath";
inline constexpr const char* kDefaultViewer = "DefaultViewer";
inline constexpr const char* kShowLog = "ShowLog";
inline constexpr const char* kRemoveLog = "RemoveLog";
inline constexpr const char* kSentToRecycleBin = "SentToRecycleBin";
inline constexpr const char* kHTMLLog = "HTMLLog";
inline constexpr const char* kResultsWidth = "ResultsWidth";
inline constexpr const char* kResultsHeight = "ResultsHeight";

// "General": the folders file dialogs last opened, the tip of the day, and
// the notices the user silenced (1 = do not show again).
inline constexpr const char* kLastPath1 = "LastPath1";
inline constexpr const char* kLastPath2 = "LastPath2";
inline constexpr const char* kLastPath3 = "LastPath3";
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
/// first-start defaults, with the log in `temp_folder`.
RunOptions LoadRunOptions(const SettingsStore& store, const std::string& temp_folder);

}  // namespace quorvel
