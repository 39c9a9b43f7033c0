#pragma once
// Numbers of the dialog templates, menus, icon, controls and commands. The
// standard ids (OK, Cancel, Exit) are the dialog layer's
// (platform/dialog_template.h); the steps of a batch run are the run's
// (extract/batch_run.h).

namespace quelt::res {

// Dialog templates.
inline constexpr int kSplashDialog = 1000;
inline constexpr int kConfigDialog = 2000;
inline constexpr int kProcessDialog = 3000;
inline constexpr int kAdjustDialog = 4000;
inline constexpr int kOptionsDialog = 5000;
inline constexpr int kAboutDialog = 22000;

// Menus and icon.
inline constexpr int kMainMenu = 100;
inline constexpr int kConfigMenu = 2100;
inline constexpr int kMainIcon = 1001;

// Main window menu 100.
inline constexpr int kCmFunctionsConfig = 101;
inline constexpr int kCmFunctionsProcess = 102;
inline constexpr int kCmFunctionsAdjust = 103;
inline constexpr int kCmFunctionsResults = 104;
inline constexpr int kCmFunctionsOptions = 105;
inline constexpr int kCmHelpContents = 2001;
inline constexpr int kCmHelpAbout = 2009;

// Configuration form, template 2000 and menu 2100.
inline constexpr int kConfigList = 2101;
inline constexpr int kConfigAddress = 2102;
inline constexpr int kConfigSY = 2103;
inline constexpr int kConfigActual = 2104;
inline constexpr int kConfigUpperTol = 2105;
inline constexpr int kConfigLowerTol = 2106;
inline constexpr int kConfigNominal = 2107;
inline constexpr int kConfigDeviation = 2108;
inline constexpr int kConfigException = 2109;
inline constexpr int kConfigValues = 2110;
inline constexpr int kConfigClear = 2111;
inline constexpr int kConfigDelete = 2112;
inline constexpr int kConfigEnter = 2113;
inline constexpr int kConfigFileName = 2114;
inline constexpr int kConfigHelp = 2115;
inline constexpr int kConfigDescription = 2116;
inline constexpr int kCmFileNew = 24331;
inline constexpr int kCmFileOpen = 24332;
inline constexpr int kCmFileSave = 24333;
inline constexpr int kCmFileSaveAs = 24334;
// File / Recent Files: the submenu, and its entries, most recent first.
inline constexpr int kCmFileRecent = 24335;
inline constexpr int kCmFileRecentFirst = 24336;
inline constexpr int kRecentFileCount = 8;
inline constexpr int kCmConfigExit = 2207;
inline constexpr int kCmFileImportFeatures = 2220;

// The Configuration form's Import Features dialog, template 2500.
inline constexpr int kImportDialog = 2500;
inline constexpr int kImportSummary = 2501;
inline constexpr int kImportFilter = 2502;
inline constexpr int kImportTable = 2503;
inline constexpr int kImportHint = 2504;
inline constexpr int kImportHelp = 2505;

// The Results window's Watch dialog, template 5100.
inline constexpr int kWatchDialog = 5100;
inline constexpr int kWatchConfig = 5101;
inline constexpr int kWatchBrowseConfig = 5102;
inline constexpr int kWatchResult = 5103;
inline constexpr int kWatchBrowseResult = 5104;
inline constexpr int kWatchData = 5105;
inline constexpr int kWatchBrowseData = 5106;
inline constexpr int kWatchInterval = 5107;
inline constexpr int kWatchStatus = 5108;
inline constexpr int kWatchHelp = 5109;

// The Results window: menu 5150 and its commands (File / Close is the
// layer's Exit), the pages of its tabs, templates 5200, 5210 and 5220.
inline constexpr int kResultsMenu = 5150;
inline constexpr int kCmResultsOpen = 5151;
inline constexpr int kCmResultsReload = 5152;
inline constexpr int kCmResultsSpreadsheet = 5153;
inline constexpr int kCmResultsSaveChart = 5154;
inline constexpr int kCmResultsWatch = 5155;
inline constexpr int kCmResultsStopWatch = 5156;
inline constexpr int kCmResultsViewTable = 5157;  // then Summary and Charts
inline constexpr int kCmResultsViewSummary = 5158;
inline constexpr int kCmResultsViewCharts = 5159;
inline constexpr int kCmResultsOutFirst = 5160;
inline constexpr int kCmResultsHelp = 5161;
inline constexpr int kCmResultsHelpContents = 5162;
inline constexpr int kResultsTablePage = 5200;
inline constexpr int kResultsTable = 5201;
inline constexpr int kResultsSummaryPage = 5210;
inline constexpr int kResultsSummaryLine = 5211;
inline constexpr int kResultsOutFirst = 5212;
inline constexpr int kResultsSummary = 5213;
inline constexpr int kResultsChartsPage = 5220;
inline constexpr int kResultsChartNote = 5221;
inline constexpr int kResultsChartColumn = 5222;
inline constexpr int kResultsCharts = 5223;

// Process form, template 3000.
inline constexpr int kProcessConfigFile = 3001;
inline constexpr int kProcessBrowseConfig = 3002;
inline constexpr int kProcessResultFile = 3003;
inline constexpr int kProcessBrowseResult = 3004;
inline constexpr int kProcessDataFiles = 3005;
inline constexpr int kProcessBrowseFiles = 3006;
inline constexpr int kProcessButton = 3007;
inline constexpr int kProcessStatus = 3008;
inline constexpr int kProcessDescription = 3009;
inline constexpr int kProcessHelp = 998;

// Config Adjust form, template 4000.
inline constexpr int kAdjustAmount = 4001;
inline constexpr int kAdjustBrowse = 4002;
inline constexpr int kAdjustConfigFile = 4003;
inline constexpr int kAdjustEnd = 4004;
inline constexpr int kAdjustStart = 4005;
inline constexpr int kAdjustStatus = 4006;
inline constexpr int kAdjustProcess = 4007;
inline constexpr int kAdjustDescription = 4008;
inline constexpr int kAdjustHelp = 998;
// The adjust run, posted by the form to itself.
inline constexpr int kCmAdjust = 4100;

// Options dialog, template 5000.
inline constexpr int kOptionsComma = 5001;
inline constexpr int kOptionsDecimalComma = 5002;
inline constexpr int kOptionsHelp = 998;

// About box, template 22000.
inline constexpr int kAboutVersion = 22001;

// Help contexts of the forms' Help buttons.
inline constexpr int kHelpContextConfig = 1;
inline constexpr int kHelpContextProcess = 2;
inline constexpr int kHelpContextAdjust = 3;
// The Configuration form's Import Features dialog.
inline constexpr int kHelpContextImport = 4;
// The Results window's Help menu.
inline constexpr int kHelpContextResults = 5;
// The Options dialog.
inline constexpr int kHelpContextOptions = 6;

// The splash's one timer.
inline constexpr int kSplashTimer = 1;
inline constexpr int kSplashTimerMs = 5000;

}  // namespace quelt::res
