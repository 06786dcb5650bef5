#pragma once

#include <string>
#include <string_view>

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
}  // namespace settings

/// A stored flag or number as the program reads it back: a leading decimal
/// number (blanks skipped, empty is 0), rounded half to even and kept within
/// the 16-bit range the values were written from.
int ReadStoredNumber(std::string_view text);

/// The run options saved by the desktop program; absent keys take their
/// first-start defaults, with the log in `temp_folder`.
RunOptions LoadRunOptions(const SettingsStore& store, const std::string& temp_folder);

}  // namespace quorvel
