#pragma once

/// The program's texts, exactly as users see them. Window captions, labels,
/// messages and menu items live here so every window reads the same table.
/// Names are k<Window><What>; an ampersand in a text marks its access key.
/// Some texts keep their odd spelling on purpose: users and saved logs know
/// them in this form.
namespace quorvel::strings {

inline constexpr const char* kAppTitle = "Quorvel 98";
inline constexpr const char* kMainCaption = "Tavrolin Quorvel 98";

// Shared pieces
/// Joins a window caption and the file title of its page.
inline constexpr const char* kCaptionSeparator = " - ";
/// Put before the menu item caption shown in the main window's banner.
inline constexpr const char* kTwoBlanks = "  ";

// Shut-down progress dialog (ProgressDialog)
inline constexpr const char* kShutdownCaption = "Application Shutdown";
inline constexpr const char* kShutdownHeadline = "Closing Quorvel 98.";
inline constexpr const char* kShutdownGettingReady = "Getting ready to free resources...";
inline constexpr const char* kShutdownDeletingLog = "Deleting log and related files...";
inline constexpr const char* kShutdownSavingSettings = "Saving settings to registry...";
inline constexpr const char* kShutdownSetting = "Setting:";
inline constexpr const char* kShutdownCancel = "Cancel";

// Main window (MainWindow)
inline constexpr const char* kMainAbout = "&About...";
inline constexpr const char* kMainOptimize = "&Optimize";
inline constexpr const char* kMainClose = "Close";
inline constexpr const char* kMainMenuToolTip = "Choose a bar and select an icon";
inline constexpr const char* kMainBarDocuments = "Documents";
inline constexpr const char* kMainItemOpen = "Open";
inline constexpr const char* kMainItemRecent = "Recent";
inline constexpr const char* kMainBarPage = "Page";
inline constexpr const char* kMainItemLayout = "Layout";
inline constexpr const char* kMainItemObjects = "Objects";
inline constexpr const char* kMainBarOptions = "Options";
inline constexpr const char* kMainItemLog = "Log";
// Open panel
inline constexpr const char* kMainFromFile = "From &File:";
inline constexpr const char* kMainBrowse = "&Browse...";
// Layout panel
inline constexpr const char* kMainLayoutHeading = "Layout  ";
inline constexpr const char* kMainOnBrokenLinks = "On &broken links:";
inline constexpr const char* kMainActionIgnore = "Ignore";
inline constexpr const char* kMainActionAutoRepair = "RoziDaduda(DA) Vevaru";
inline constexpr const char* kMainConfigure = "&Configure...";
inline constexpr const char* kMainPerformLayout = "&Perform layout checks on the page";
inline constexpr const char* kMainOptForLocal = "Optimize the page also for &local use";
inline constexpr const char* kMainEraseEmptyLines = "Erase &empty lines in the page source";
inline constexpr const char* kMainEveryLink = "Check e&very link on a line";
inline constexpr const char* kMainCheckWeb = "Check &web links";
inline constexpr const char* kMainCheckAnchors = "Check a&nchors";
inline constexpr const char* kMainStrictCase = "Warn when letter case &differs";
inline constexpr const char* kMainSiteRoot = "Site roo&t folder:";
/// The page's Browse opens a menu of these two.
inline constexpr const char* kMainChoosePage = "Choose &page\u2026";
inline constexpr const char* kMainChooseFolder = "Choose &folder\u2026";
/// Every letter of "Browse" is taken on the main window.
inline constexpr const char* kMainBrowseSiteRoot = "Browse...";
inline constexpr const char* kMainBrowseSiteRootName = "Browse for the site root folder";
inline constexpr const char* kMainSelectSiteRoot = "Select the site root folder.";
inline constexpr const char* kMainSelectSite = "Select the folder of the site to check.";
// Log panel
inline constexpr const char* kMainLogHeading = "Log File  ";
inline constexpr const char* kMainSaveToFolder = "&Save to folder:";
inline constexpr const char* kMainDefaultViewer = "Default &Viewer:";
/// The viewer's Browse: the log folder's has the B.
inline constexpr const char* kMainBrowseViewer = "Bro&wse...";
inline constexpr const char* kMainShowLog = "Show &log file after optimization";
inline constexpr const char* kMainRemoveLog = "Remove the log file on &exit";
inline constexpr const char* kMainSentRecycleBin =
    "When remove the log file, sent it to the &recycle bin";
inline constexpr const char* kMainWebLog = "Generate the log in &HTML";
inline constexpr const char* kMainSelectLogFolder = "Select the log file's folder.";
/// The viewer the text-log question puts into the Default Viewer box.
inline constexpr const char* kMainNotepad = "Notepad";
// Messages of the Optimize button (shown through the info box)
/// Follows the page path in double quotes.
inline constexpr const char* kMainPageNotFound =
    " is not found. May be you've changed the page location or you're attempting to write a "
    "path that you don't remember correctly. Please press Browse and choose a file.";
inline constexpr const char* kMainAskBrowserViewer =
    "If you choose to generate the log file in HTML, the Default Viewer must be a Web Browser. "
    "Shold I set the defualt system browser as Default Viewer?";
inline constexpr const char* kMainAskNotepadViewer =
    "If you choose to generate the log file as plain text, the Default Viewer must be a text "
    "reader. Shold I set Notepad as Default Viewer?";

// Recent panel of the main window
inline constexpr const char* kRecentColumnFile = "File";
inline constexpr const char* kRecentColumnFolder = "Folder";
/// What screen readers call the list.
inline constexpr const char* kRecentListName = "Recent pages";

// Objects panel of the main window (object size table)
inline constexpr const char* kObjectsHeading = "Objects  ";
inline constexpr const char* kObjectsHint =
    "Set the maximum size (bytes) allowed for each file linked to the page(s) you're about to "
    "optimize.";
inline constexpr const char* kObjectsExtension = "&Extension";
inline constexpr const char* kObjectsMaxSize = "&Max Size";
inline constexpr const char* kObjectsSet = "&Set";
inline constexpr const char* kObjectsRemove = "&Remove";
inline constexpr const char* kObjectsColumnExtension = "File Extension";
inline constexpr const char* kObjectsColumnMaxSize = "Maximum Size";
/// What screen readers call the list.
inline constexpr const char* kObjectsListName = "Size limits";

// Optimization progress window (RunProgressWindow)
/// Followed by the page's file title.
inline constexpr const char* kProgressCaptionPrefix = "Optimizing Process - ";
inline constexpr const char* kProgressProcessedObjects = "Local objects:";
inline constexpr const char* kProgressWebLinks = "Web links:";
inline constexpr const char* kProgressWarnings = "Warnings:";
inline constexpr const char* kProgressErrors = "Errors:";
inline constexpr const char* kProgressCounterStart = "0";
inline constexpr const char* kProgressStart = "&Start";
inline constexpr const char* kProgressOK = "OK";
inline constexpr const char* kProgressCancel = "Cancel";
inline constexpr const char* kProgressWebPending = "Web links still being asked: ";
inline constexpr const char* kProgressColumnName = "Name";
inline constexpr const char* kProgressColumnPath = "Path";
inline constexpr const char* kProgressColumnSize = "Size";
inline constexpr const char* kProgressColumnStatus = "Status";
inline constexpr const char* kProgressColumnLine = "Line";
inline constexpr const char* kProgressShow = "S&how:";
inline constexpr const char* kProgressShowAll = "All objects";
inline constexpr const char* kProgressShowProblems = "Problems only";
inline constexpr const char* kProgressShowText = "Text contains \u2026";
inline constexpr const char* kProgressSortBy = "Sort &by";
inline constexpr const char* kProgressSortAscending = "&Ascending";
inline constexpr const char* kProgressSortDescending = "&Descending";
/// What screen readers call the text filter and the results list.
inline constexpr const char* kProgressFilterName = "Text to show";
inline constexpr const char* kProgressListName = "Results";
inline constexpr const char* kProgressSelectItem = "Please select an item.";
/// The toggles of the filter, each followed by its count, e.g. "&Errors (9)".
inline constexpr const char* kProgressToggleErrors = "&Errors";
inline constexpr const char* kProgressToggleWarnings = "&Warnings";
inline constexpr const char* kProgressToggleWeb = "Web lin&ks";
inline constexpr const char* kProgressContains = "Con&tains:";
/// The status of a web link while the run waits for its answer.
inline constexpr const char* kProgressWebAsking = "Waiting for an answer";
/// A site's pages: the list, its filter and its commands.
inline constexpr const char* kProgressPages = "Pa&ges:";
inline constexpr const char* kProgressPagesName = "Pages";
inline constexpr const char* kProgressPagesFilterName = "Pages to show";
inline constexpr const char* kProgressColumnPage = "Page";
inline constexpr const char* kProgressColumnRating = "Rating";
inline constexpr const char* kProgressColumnErrors = "Errors";
inline constexpr const char* kProgressColumnWarnings = "Warnings";
inline constexpr const char* kProgressColumnObjects = "Objects";
inline constexpr const char* kProgressOpenPageLog = "&Open this page's log";
inline constexpr const char* kProgressOpenIndex = "Open the site &index";
inline constexpr const char* kProgressSaveReport = "Save &report as\u2026";
/// "Page 120 of 2,000", or "Page 120" while the pages are still counted.
inline constexpr const char* kProgressPageOf = "Page %1 of %2";
inline constexpr const char* kProgressPage = "Page %1";
/// After Cancel; the counts of what was left.
inline constexpr const char* kProgressCutShort =
    "The run was cut short: %1 pages and %2 web links were not checked.";
/// After a check again of a site; how many pages were not read again.
inline constexpr const char* kProgressPagesKept =
    "%1 pages had not changed since the last check and were not read again.";
inline constexpr const char* kProgressReportNotSaved = "The report was not saved: ";
inline constexpr const char* kProgressLogNotOpened = "The log was not opened: ";
inline constexpr const char* kProgressMenuAutoRepair = "&AutoRepair";
inline constexpr const char* kProgressMenuRepair = "&Repair";
inline constexpr const char* kProgressMenuReplaceWith = "Replace &With...";
inline constexpr const char* kProgressMenuEdit = "&Edit";
inline constexpr const char* kProgressMenuCopyUrl = "Copy &URL";
/// Followed by the link that could not be repaired.
inline constexpr const char* kProgressUnableToRepair = "Unable to repair ";
inline constexpr const char* kProgressUnableToOpen = "Unable to open ";

// Repair dialog (RepairDialog)
inline constexpr const char* kRepairCaption = "Select a template...";
inline constexpr const char* kRepairBrokenLink = "Broken Link:";
inline constexpr const char* kRepairHint =
    "Select the template you want apply to this broken link or select Suggest.";
inline constexpr const char* kRepairTemplates = "&Templates:";
inline constexpr const char* kRepairSuggest = "&Suggest";
inline constexpr const char* kRepairTemplateDescription = "Template Description:";
inline constexpr const char* kRepairRepair = "&Repair";
inline constexpr const char* kRepairCancel = "Cancel";
/// Followed by the link that could not be repaired.
inline constexpr const char* kRepairUnableToRepair = "Unable to repair ";

// AutoRepair configuration dialog (AutoRepairDialog)
inline constexpr const char* kAutoRepairCaption = "AutoRepair Configuration";
inline constexpr const char* kAutoRepairIntro =
    "AutoRepair System is able to repair broken links checking for the name of the missing "
    "document and using a suitable template.";
inline constexpr const char* kAutoRepairCriteria = "&Criteria:";
inline constexpr const char* kAutoRepairTemplates = "&Templates:";
inline constexpr const char* kAutoRepairSet = "&Set";
inline constexpr const char* kAutoRepairRemove = "&Remove";
inline constexpr const char* kAutoRepairOptions = "&Options >>";
inline constexpr const char* kAutoRepairColumnCriteria = "Broken Link Criteria";
inline constexpr const char* kAutoRepairColumnTemplate = "Template";
/// What screen readers call the list.
inline constexpr const char* kAutoRepairListName = "AutoRepair rules";
inline constexpr const char* kAutoRepairOK = "OK";
inline constexpr const char* kAutoRepairCancel = "Cancel";
inline constexpr const char* kAutoRepairMenuNewTemplate = "&New Template...";
inline constexpr const char* kAutoRepairMenuEditPage = "Edit Template &Page";
inline constexpr const char* kAutoRepairMenuEditDataIndex = "Edit Template &Data Index";
inline constexpr const char* kAutoRepairMenuSetEditor = "Set Default &editor...";

// Template wizard (TemplateWizard)
inline constexpr const char* kWizardCaption = "Template Wizard";
inline constexpr const char* kWizardBack = "< &Back";
inline constexpr const char* kWizardNext = "&Next >";
inline constexpr const char* kWizardCancel = "Cancel";
inline constexpr const char* kWizardCreate = "C&reate";
/// B is Back's.
inline constexpr const char* kWizardBrowse = "Bro&wse...";
inline constexpr const char* kWizardTitle = "New template!";
inline constexpr const char* kWizardIntro =
    "This wizard will help you create a new template. The new created template will be avaible "
    "in any part of Tavrolin Quorvel 98 that supports this technology.";
inline constexpr const char* kWizardChooseName = "Now, please choose a name for your new template.";
inline constexpr const char* kWizardNewTemplate = "New template:";
inline constexpr const char* kWizardChooseNext = "Choose Next to continue.";
inline constexpr const char* kWizardSelectPage =
    "Please select an existing web page that will become your new template.";
inline constexpr const char* kWizardWebPage = "Web page:";
inline constexpr const char* kWizardDescriptionHint =
    "You can write a short description for you Template. The Description will be avaible when "
    "you keep the mouse pointer over the template combo box in the AutoRepair and in the Repair "
    "window.";
inline constexpr const char* kWizardDescription = "Description:";
inline constexpr const char* kWizardReady =
    "Now your template is ready to be created. Choose Create to proceed or Cancel to abort the "
    "operation.";
inline constexpr const char* kWizardMissingInput =
    "Before creating a template, you must specify its name and the web page it should be based "
    "on.";
inline constexpr const char* kWizardAlreadyExists =
    "The template already exists. Please assign another name.";
/// Put above the reason a template could not be made.
inline constexpr const char* kWizardNotCreated = "The template was not created.";

// Info box (InfoBoxDialog)
inline constexpr const char* kInfoBoxOK = "OK";
inline constexpr const char* kInfoBoxCancel = "Cancel";
inline constexpr const char* kInfoBoxDontShow = "Don't show this message in future";

// Tip of the day (TipOfDayDialog)
inline constexpr const char* kTipCaption = "Tip of the Day";
inline constexpr const char* kTipDidYouKnow = "Did you know...";
inline constexpr const char* kTipNextTip = "&Next Tip";
inline constexpr const char* kTipClose = "&Close";
inline constexpr const char* kTipDontShow = "Don't show this dialog in future";
inline constexpr const char* kTipFileProblem =
    "Tips' file not found, empty or improperly modified!";

// About box (AboutDialog)
inline constexpr const char* kAboutCaption = "About Quorvel";
inline constexpr const char* kAboutProduct = "Quorvel\u2122 98 Version 1.0";
inline constexpr const char* kAboutOwnership = "\u00A9 1998 Tavrolin Software";
inline constexpr const char* kAboutRightsReserved = "All Rights Reserved.";
inline constexpr const char* kAboutSupport =
    "If you need technical support or if you have any comments or suggestions, please email to:";
inline constexpr const char* kAboutMaker = "Tavrolin";
inline constexpr const char* kAboutPlatforms = "For Linux desktops";
inline constexpr const char* kAboutLegal =
    "This program is protected by copyright law. Copying or passing it on, in whole or in part, "
    "without the written permission of Tavrolin Software is not allowed.";
inline constexpr const char* kAboutHomeLink = "Tavrolin Home";
inline constexpr const char* kAboutMail = "support@tavrolin.example";
inline constexpr const char* kAboutProductPage = "https://www.tavrolin.example/quorvel/";
inline constexpr const char* kAboutHomePage = "https://www.tavrolin.example/";
/// Put before the support address to start a new mail.
inline constexpr const char* kAboutMailTo = "mailto:";
inline constexpr const char* kAboutOK = "OK";

}  // namespace quorvel::strings
