/*
 * Holds the program's dialogs, menus and icon as constant data and hands out lists of the dialogs
 * and menus. Rows of controls and menu items lead to the templates that point at them, and those
 * to the two pointer tables behind AllDialogTemplates and AllMenus; each piece has to be defined
 * before the one that refers to it. Everything is constexpr, so it is ready before any constructor
 * runs at start-up. The numbers come from resource_ids.h, and -1 marks captions and frames without
 * a number of their own.
 */
#include "resources/templates.h"

#include "resources/resource_ids.h"

namespace quelt::res {
namespace {

using K = TControlKind;
// Goes with PointSize 8. The Options, Watch and Results page templates leave the name empty and
// the size 0 to get the desktop's font.
constexpr std::string_view kDialogFont = "MS Sans Serif";
// The usual entry field: a border, a stop for the TAB key, and text that scrolls sideways once it
// outgrows the box. The combo boxes of the Configuration form use it too.
constexpr unsigned kField = kBorder | kTabStop | kAutoHScroll;
// For the start, end and amount fields of Config Adjust, which are only 38 to 54 units wide.
constexpr unsigned kFixedField = kBorder | kTabStop;  // no horizontal scrolling
// Leaves out kWsVisible, which only the splash template sets. Config Adjust spells out its own
// style because it goes without kWsPopup.
constexpr unsigned kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kWsModalFrame;

// Splash.
constexpr TControlTemplate kSplashControls[] = {
    {K::Static, -1, "Tamrel", {21, 28, 142, 12}, kCentered},
    {K::BlackFrame, -1, "", {15, 17, 155, 74}, kBorder},
};

// Configuration form. Template order is the order of the controls on the
// form; the TAB order is kConfigTabOrder.
constexpr TControlTemplate kConfigControls[] = {
    {K::BlackFrame, -1, "", {87, 9, 183, 25}, 0},
    {K::Static, -1, "Config File :", {93, 18, 42, 9}, 0},
    {K::Static, kConfigFileName, "", {141, 18, 117, 12}, 0},
    {K::Static, -1, "Description", {47, 40, 41, 8}, 0},
    {K::Edit, kConfigDescription, "", {93, 38, 169, 12}, kField},
    {K::Static, -1, "Address Record", {14, 57, 54, 9}, 0},
    {K::ComboBox, kConfigAddress, "", {14, 69, 45, 12}, kField},
    {K::Static, -1, "SY Value", {14, 93, 36, 9}, 0},
    {K::ComboBox, kConfigSY, "", {14, 105, 45, 13}, kField | kSorted},
    {K::GroupBox, kConfigValues, "Values", {101, 57, 143, 60}, 0},
    {K::CheckBox, kConfigActual, "Actual", {110, 70, 36, 10}, kTabStop},
    {K::CheckBox, kConfigUpperTol, "Upper Tolerance", {110, 85, 69, 10}, kTabStop},
    {K::CheckBox, kConfigLowerTol, "Lower Tolerance", {110, 100, 69, 10}, kTabStop},
    {K::CheckBox, kConfigNominal, "Nominal", {188, 70, 39, 10}, kTabStop},
    {K::CheckBox, kConfigDeviation, "Deviation", {188, 85, 48, 10}, kTabStop},
    {K::CheckBox, kConfigException, "Exception", {188, 100, 48, 10}, kTabStop},
    {K::DefPushButton, kConfigEnter, "Enter", {278, 61, 50, 14}, kTabStop},
    {K::PushButton, kConfigDelete, "Delete", {278, 84, 50, 14}, kTabStop | kDisabled},
    {K::PushButton, kConfigClear, "Clear", {278, 108, 50, 14}, kTabStop},
    {K::PushButton, kConfigHelp, "Help", {278, 130, 50, 14}, kTabStop},
    {K::Static, -1, "ADR", {26, 144, 24, 8}, 0},
    {K::Static, -1, "SY ", {56, 144, 24, 8}, 0},
    {K::Static, -1, "ACT", {83, 144, 24, 8}, 0},
    {K::Static, -1, "NOM", {113, 144, 24, 8}, 0},
    {K::Static, -1, "UTOL", {143, 144, 24, 8}, 0},
    {K::Static, -1, "LTOL", {176, 144, 24, 8}, 0},
    {K::Static, -1, "DEV", {209, 144, 24, 8}, 0},
    {K::Static, -1, "EXC", {242, 144, 24, 8}, 0},
    {K::ListBox,
     kConfigList,
     "",
     {23, 156, 279, 66},
     kSorted | kNotify | kExpandTabs | kVScroll | kBorder,
     "Entry list"},
};
// Lists the thirteen controls that have kTabStop, each once. The order differs from the rows in
// one place: the Description field is the first tab stop there but the last here, so the round
// starts at the address record. The entry list has no kTabStop and is left out. A control added to
// the form with kTabStop needs a place here as well.
constexpr int kConfigTabOrder[] = {
    kConfigAddress, kConfigSY,        kConfigActual,      kConfigUpperTol, kConfigLowerTol,
    kConfigNominal, kConfigDeviation, kConfigException,   kConfigEnter,    kConfigDelete,
    kConfigClear,   kConfigHelp,      kConfigDescription,
};

// Process form.
constexpr TControlTemplate kProcessControls[] = {
    {K::Static, -1, "Config File", {10, 6, 39, 8}, 0},
    {K::Edit, kProcessConfigFile, "", {7, 15, 106, 15}, kField},
    {K::PushButton, kProcessBrowseConfig, "Browse ...", {121, 15, 50, 14}, kTabStop},
    {K::BlackFrame, -1, "", {7, 38, 210, 48}, 0},
    {K::Static, -1, "Description", {13, 44, 41, 8}, 0},
    {K::Static, kProcessDescription, "", {14, 59, 192, 21}, 0},
    {K::Static, -1, "Result File", {10, 109, 42, 8}, 0},
    {K::Edit, kProcessResultFile, "", {7, 118, 106, 15}, kField},
    {K::PushButton, kProcessBrowseResult, "Browse ...", {124, 118, 50, 14}, kTabStop},
    {K::Static, -1, "Files to Process", {201, 107, 57, 8}, 0},
    {K::Edit, kProcessDataFiles, "", {198, 117, 106, 15}, kField},
    {K::PushButton, kProcessBrowseFiles, "Browse ...", {315, 117, 50, 14}, kTabStop},
    {K::DefPushButton, kProcessButton, "Process", {283, 14, 50, 14}, kTabStop},
    {K::PushButton, kIdCancel, "Cancel", {283, 42, 50, 14}, kTabStop},
    {K::PushButton, kProcessHelp, "Help", {284, 71, 50, 14}, kTabStop},
    {K::Static, -1, "Status", {171, 150, 30, 8}, 0},
    {K::Static, kProcessStatus, "", {80, 167, 195, 12}, 0},
    {K::BlackFrame, -1, "", {70, 159, 214, 28}, 0},
};

// Config Adjust form.
constexpr TControlTemplate kAdjustControls[] = {
    {K::Static, -1, "Config File", {26, 6, 40, 12}, 0},
    {K::Edit, kAdjustConfigFile, "", {24, 22, 117, 15}, kField},
    {K::PushButton, kAdjustBrowse, "Browse . . .", {151, 24, 50, 14}, kTabStop},
    {K::Static, -1, "Start Address", {20, 101, 49, 8}, 0},
    {K::Edit, kAdjustStart, "", {19, 112, 38, 11}, kFixedField},
    {K::Static, -1, "End Address", {94, 103, 46, 8}, 0},
    {K::Edit, kAdjustEnd, "", {93, 113, 40, 12}, kFixedField},
    {K::Static, -1, "Amount to Adjust", {165, 104, 60, 8}, 0},
    {K::Edit, kAdjustAmount, "", {165, 114, 54, 12}, kFixedField},
    {K::Static, -1, "Status", {43, 137, 32, 8}, 0},
    {K::DefPushButton, kAdjustProcess, "Process", {13, 186, 50, 14}, kTabStop},
    {K::PushButton, kIdCancel, "Cancel", {92, 187, 50, 14}, kTabStop},
    {K::PushButton, kAdjustHelp, "Help", {165, 186, 50, 14}, kTabStop},
    {K::BlackFrame, -1, "", {39, 149, 162, 19}, 0},
    {K::Static, kAdjustStatus, "", {45, 154, 152, 11}, 0},
    {K::Static, kAdjustDescription, "", {29, 63, 165, 25}, 0, {}, "Description"},
    {K::BlackFrame, -1, "", {23, 44, 180, 50}, 0},
    {K::Static, -1, "Description", {30, 50, 43, 8}, 0},
};

// Options dialog: how result files not named .xlsx are written. In the
// desktop's own font (PointSize 0), as it always was.
constexpr TControlTemplate kOptionsControls[] = {
    {K::GroupBox, -1, "Result files", {6, 5, 193, 102}, 0},
    {K::RadioButton,
     kOptionsComma,
     "&Comma and decimal point",
     {14, 23, 178, 11},
     kTabStop,
     "Comma and decimal point"},
    {K::RadioButton,
     kOptionsDecimalComma,
     "&Semicolon and decimal comma",
     {14, 38, 178, 11},
     kTabStop,
     "Semicolon and decimal comma"},
    {K::Static,
     -1,
     "Applies to every result file whose name does not end in .xlsx; a name ending in .xlsx "
     "always gives an Excel workbook. Semicolons and decimal commas suit a spreadsheet set to "
     "German, French or Italian.",
     {14, 55, 182, 38},
     kNoPrefix},
    {K::DefPushButton, kIdOk, "&OK", {55, 111, 38, 13}, kTabStop, "OK"},
    {K::PushButton, kIdCancel, "&Cancel", {113, 111, 37, 13}, kTabStop, "Cancel"},
    {K::PushButton, kOptionsHelp, "&Help", {155, 111, 37, 13}, kTabStop, "Help"},
};

// About box.
constexpr TControlTemplate kAboutControls[] = {
    {K::Static, -1, "Tamrel", {6, 4, 164, 8}, kCentered | kNoPrefix},
    {K::Static, kAboutVersion, "", {9, 25, 160, 10}, kCentered | kNoPrefix, {}, "Version"},
    {K::DefPushButton, kIdOk, "OK", {67, 118, 40, 14}, kTabStop},
};

// A row of the table: the feature's address, SY, name and values, then one
// check box per value kind; the dialog fits the columns to what they show.
constexpr TControlTemplate kImportControls[] = {
    {K::Static, kImportSummary, "", {7, 5, 408, 9}, kNoPrefix, {}, "Summary"},
    {K::Static, -1, "&Filter:", {7, 19, 24, 9}, 0},
    {K::Edit, kImportFilter, "", {33, 17, 382, 13}, kBorder | kTabStop | kAutoHScroll},
    {K::Table, kImportTable, "", {7, 34, 408, 162}, kBorder | kTabStop | kTableStripes, "Features"},
    {K::Static,
     kImportHint,
     "Tick the values to add for each feature. A click on a value's caption ticks it in "
     "every row shown, or clears it there when all of them are ticked.",
     {7, 200, 408, 18},
     kNoPrefix,
     {},
     "Hint"},
    {K::DefPushButton, kIdOk, "OK", {255, 224, 50, 14}, kTabStop},
    {K::PushButton, kIdCancel, "Cancel", {310, 224, 50, 14}, kTabStop},
    {K::PushButton, kImportHelp, "Help", {365, 224, 50, 14}, kTabStop},
};

// The three files of the Process form, each with its Browse button, then
// the time between two looks at the data folders.
constexpr TControlTemplate kWatchControls[] = {
    {K::Static, -1, "Config File", {7, 9, 56, 9}, 0},
    {K::Edit, kWatchConfig, "", {66, 7, 200, 13}, kField},
    {K::PushButton, kWatchBrowseConfig, "Browse ...", {270, 6, 52, 15}, kTabStop},
    {K::Static, -1, "Result File", {7, 28, 56, 9}, 0},
    {K::Edit, kWatchResult, "", {66, 26, 200, 13}, kField},
    {K::PushButton, kWatchBrowseResult, "Browse ...", {270, 25, 52, 15}, kTabStop},
    {K::Static, -1, "Files to Process", {7, 47, 56, 9}, 0},
    {K::Edit, kWatchData, "", {66, 45, 200, 13}, kField},
    {K::PushButton, kWatchBrowseData, "Browse ...", {270, 44, 52, 15}, kTabStop},
    {K::Static, -1, "&Interval", {7, 66, 56, 9}, 0},
    {K::NumberField,
     kWatchInterval,
     "",
     {66, 64, 60, 13},
     kTabStop,
     {},
     {},
     "Seconds between two looks at the data folders; a data file is taken once it stayed "
     "unchanged over one interval"},
    {K::Static, kWatchStatus, "", {7, 84, 315, 9}, kNoPrefix, {}, "Status"},
    {K::DefPushButton, kIdOk, "&Watch", {158, 100, 52, 15}, kTabStop},
    {K::PushButton, kIdCancel, "Cancel", {214, 100, 52, 15}, kTabStop},
    {K::PushButton, kWatchHelp, "Help", {270, 100, 52, 15}, kTabStop},
};

// A row gives the command's number, its text and, for some, a hint. The & marks the letter that
// picks the item, and the six letters here differ. A row with number 0 and no text separates
// groups. The order shown is that of the rows, not of the numbers: Results is 104 yet stands
// before Adjust, 103.
constexpr TMenuItem kMainFunctions[] = {
    {kCmFunctionsConfig, "&Config"},
    {kCmFunctionsProcess, "&Process"},
    // The text after the TAB names the item's accelerator.
    {kCmFunctionsResults, "&Results\tCtrl+R",
     "Shows a result file's tolerances, statistics and charts"},
    {kCmFunctionsAdjust, "&Adjust"},
    {kCmFunctionsOptions, "&Options...", "Sets how result files are written"},
    {0, ""},
    // The dialog layer's Exit: closes the main window.
    {kCmFrameExit, "E&xit"},
};
// These rows give no hint, so the remaining fields keep their defaults.
constexpr TMenuItem kMainHelp[] = {
    {kCmHelpContents, "&Contents"},
    {0, ""},
    {kCmHelpAbout, "&About..."},
};
// No count is given for the items: each pop-up takes its size from its array, seven rows and
// three, so a row can be added above without touching this table.
constexpr TMenuPopup kMainPopups[] = {
    {"&Functions", kMainFunctions},
    {"&Help", kMainHelp},
};

// The true after Recent Files marks it as a submenu. Its entries are not listed here: they take
// the numbers from kCmFileRecentFirst on, 24336 to 24343 for a kRecentFileCount of 8, so no other
// command may use those. Exit has the form's own number, kCmConfigExit, and not kCmFrameExit as in
// the main menu.
constexpr TMenuItem kConfigFile[] = {
    {kCmFileNew, "&New", "Create a new Config File"},
    {kCmFileOpen, "&Open...", "Opens a config file"},
    {kCmFileImportFeatures, "&Import Features...", "Adds features of a data file to this config"},
    {kCmFileSave, "&Save", "Saves this Config"},
    {kCmFileSaveAs, "Save &As...", "Saves this config with a new name"},
    {kCmFileRecent, "&Recent Files", "Opens a recently used config file", true},
    {0, ""},
    {kCmConfigExit, "E&xit"},
};
// A single pop-up, yet still an array, since the menu templates take their pop-ups in that form.
constexpr TMenuPopup kConfigPopups[] = {
    {"&File", kConfigFile},
};

// The Results window's menu; the texts after the TAB name the accelerators.
constexpr TMenuItem kResultsFile[] = {
    {kCmResultsOpen, "&Open...\tCtrl+O", "Opens a result file"},
    {kCmResultsReload, "&Reload\tF5", "Reads the result file again"},
    {kCmResultsSpreadsheet, "Open in &Spreadsheet",
     "Opens the result file in the desktop's spreadsheet"},
    {kCmResultsSaveChart, "Save &Chart As...",
     "Saves the charts of the selected column as a PNG picture"},
    {0, ""},
    {kCmResultsWatch, "&Watch...",
     "Adds a row to a result file for each new data file and shows the file"},
    {kCmResultsStopWatch, "S&top Watch", "Ends the watch; every row written is whole"},
    {0, ""},
    // The dialog layer's Exit: closes the window.
    {kCmFrameExit, "&Close\tCtrl+W", "Closes this window"},
};
// The first three commands run from 5157 to 5159 with Ctrl+1 to Ctrl+3 alongside, in the same
// order as the page templates 5200, 5210 and 5220. The last item is 5160, while the check box of
// the same meaning on the Summary page is 5212, so code has to keep the two in step. The false
// there only fills the place of the submenu flag to reach the field after it.
constexpr TMenuItem kResultsView[] = {
    {kCmResultsViewTable, "&Table\tCtrl+1"},
    {kCmResultsViewSummary, "S&ummary\tCtrl+2"},
    {kCmResultsViewCharts, "C&harts\tCtrl+3"},
    {0, ""},
    {kCmResultsOutFirst, "&Out-of-Tolerance Features First",
     "Lists the features out of tolerance first in the summary", false, true},
};
// Contents has a number of its own here, 5162, apart from the 2001 of the main menu's Contents.
constexpr TMenuItem kResultsHelp[] = {
    {kCmResultsHelp, "&Results Window Help\tF1", "Opens the help on this window"},
    {kCmResultsHelpContents, "&Contents", "Opens the help's contents"},
};
constexpr TMenuPopup kResultsPopups[] = {
    {"&File", kResultsFile},
    {"&View", kResultsView},
    {"&Help", kResultsHelp},
};

// The pages of the Results window's tabs, in the desktop's font. Each fills
// its tab; the controls along the right and bottom edges follow them.
constexpr unsigned kFill = kGrowRight | kGrowDown;
// The table covers the whole page, so its rectangle has to stay equal to the size in
// kResultsTablePageTemplate, 400 by 250; kFill then makes its right and bottom edges follow the
// tab.
constexpr TControlTemplate kResultsTableControls[] = {
    {K::Table,
     kResultsTable,
     "",
     {0, 0, 400, 250},
     kBorder | kTabStop | kFill | kTableFrozenFirstColumn | kTableRowNumbers | kTableTextRows,
     "Table"},
};
// The check box ends at 275 + 120 = 395 and the table at 5 + 390 = 395, both 5 short of the page's
// width of 400. The summary line ends at 5 + 265 = 270, which leaves a gap of 5 before the check
// box. In a wider tab the line grows and the check box moves right with the edge, so the gap stays
// and the two do not overlap.
constexpr TControlTemplate kResultsSummaryControls[] = {
    {K::Static, kResultsSummaryLine, "", {5, 7, 265, 9}, kNoPrefix | kGrowRight, {}, "Summary"},
    {K::CheckBox,
     kResultsOutFirst,
     "Out-of-tolerance features &first",
     {275, 5, 120, 12},
     kTabStop | kMoveRight},
    {K::Table,
     kResultsSummary,
     "",
     {5, 20, 390, 226},
     kBorder | kTabStop | kFill | kTableRowSelect | kTableTextRows,
     "Summary"},
};
// The note comes before the label, which stands for the list after it.
constexpr TControlTemplate kResultsChartsControls[] = {
    {K::Static, kResultsChartNote, "", {133, 7, 262, 9}, kNoPrefix | kGrowRight, {}, "Note"},
    {K::Static, -1, "&Column:", {5, 7, 30, 9}, 0},
    {K::DropDownList, kResultsChartColumn, "", {37, 5, 90, 13}, kTabStop},
    {K::Canvas, kResultsCharts, "", {5, 21, 390, 225}, kFill, "Charts"},
};

// The pictures of icon 1001, in the sizes a desktop asks for.
constexpr int kMainIconSizes[] = {32, 48, 256};

}  // namespace

// On Win32, SetIconOf finds an icon by its Number alone, so the executable's icon resource has to
// bear the same number, 1001. From here on the templates stand outside the anonymous namespace; a
// new one meant for other files also needs an extern declaration seen before it, as constexpr
// alone gives it internal linkage.
constexpr TIconTemplate kMainIconTemplate = {kMainIcon, "quelt", kMainIconSizes};

// No dialog template here points to this menu; it is reached by name or through kMenus.
constexpr TMenuTemplate kMainMenuTemplate = {kMainMenu, kMainPopups};
// kConfigTemplate takes the address of this object, so it has to stay above it.
constexpr TMenuTemplate kConfigMenuTemplate = {kConfigMenu, kConfigPopups};
// Like the main menu, attached to no template: the three Results pages set Menu to null.
constexpr TMenuTemplate kResultsMenuTemplate = {kResultsMenu, kResultsPopups};

// Has no caption, system menu or button, so it offers the user nothing to close it with;
// kSplashTimerMs sets its timer to 5000 ms. The frame spans 15 to 170 across and 17 to 91 down,
// and the text, from 21 to 163, lies inside it.
constexpr TDialogTemplate kSplashTemplate = {
    .Number = kSplashDialog,
    .Caption = "",
    .Rect = {9, 10, 186, 111},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kWsPopup | kWsVisible | kWsBorder,
    .Menu = nullptr,
    .Controls = kSplashControls,
};
// The only template with a menu and the only one with a TabOrder. The entry list ends at 156 + 66
// = 222 of 224, so another row of controls below it needs a taller Rect.
constexpr TDialogTemplate kConfigTemplate = {
    .Number = kConfigDialog,
    .Caption = "Configuration",
    .Rect = {20, 20, 343, 224},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kDialogStyle,
    .Menu = &kConfigMenuTemplate,
    .Controls = kConfigControls,
    .TabOrder = kConfigTabOrder,
};
// The default button has a number of its own, kProcessButton, and not kIdOk, while Cancel uses the
// standard kIdCancel. The rightmost Browse button ends at 315 + 50 = 365 of 372.
constexpr TDialogTemplate kProcessTemplate = {
    .Number = kProcessDialog,
    .Caption = "Process",
    .Rect = {21, 74, 372, 196},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kDialogStyle,
    .Menu = nullptr,
    .Controls = kProcessControls,
};
// The Help button is 998 here, in Process and in Options alike. A control's number has to be
// unique only within its dialog, but a handler shared by these forms could not tell them apart by
// it.
constexpr TDialogTemplate kAdjustTemplate = {
    .Number = kAdjustDialog,
    .Caption = "Config Adjust",
    .Rect = {67, 33, 233, 208},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kWsCaption | kWsSysMenu | kWsModalFrame,
    .Menu = nullptr,
    .Controls = kAdjustControls,
};
// Keeps a margin of 7 on both sides: the table ends at 7 + 408 = 415 of 422, and so does the row
// of buttons, at 365 + 50. A wider table means changing the Rect, the filter field and the buttons
// together.
constexpr TDialogTemplate kImportTemplate = {
    .Number = kImportDialog,
    .Caption = "Import Features",
    .Rect = {10, 10, 422, 244},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kDialogStyle,
    .Menu = nullptr,
    .Controls = kImportControls,
};

// The empty FontName and the PointSize of 0 belong together. The group box ends at 6 + 193 = 199
// of 206, and the buttons at 111 + 13 = 124 of 131, a margin of 7 each.
constexpr TDialogTemplate kOptionsTemplate = {
    .Number = kOptionsDialog,
    .Caption = "Options",
    .Rect = {20, 20, 206, 131},
    .FontName = {},
    .PointSize = 0,
    .Style = kDialogStyle,
    .Menu = nullptr,
    .Controls = kOptionsControls,
};

// The default button reads Watch but carries kIdOk, so pressing it arrives as the standard OK. The
// Browse buttons end at 270 + 52 = 322 of 329, in line with the status line at 7 + 315.
constexpr TDialogTemplate kWatchTemplate = {
    .Number = kWatchDialog,
    .Caption = "Watch",
    .Rect = {20, 20, 329, 122},
    .FontName = {},
    .PointSize = 0,
    .Style = kDialogStyle,
    .Menu = nullptr,
    .Controls = kWatchControls,
};

// Style 0 asks for no caption, border or pop-up window, as a page lies inside a tab. The three
// pages share one size, 400 by 250, on which the rectangles of their controls are laid out.
constexpr TDialogTemplate kResultsTablePageTemplate = {
    .Number = kResultsTablePage,
    .Caption = "",
    .Rect = {0, 0, 400, 250},
    .FontName = {},
    .PointSize = 0,
    .Style = 0,
    .Menu = nullptr,
    .Controls = kResultsTableControls,
};
// The page's number, 5210, leaves 5211 to 5213 for its controls, clear of the Charts page at 5220.
constexpr TDialogTemplate kResultsSummaryPageTemplate = {
    .Number = kResultsSummaryPage,
    .Caption = "",
    .Rect = {0, 0, 400, 250},
    .FontName = {},
    .PointSize = 0,
    .Style = 0,
    .Menu = nullptr,
    .Controls = kResultsSummaryControls,
};
// The column list ends at 37 + 90 = 127 and keeps its width; the note, from 133 to 395, and the
// canvas take up the room when the tab widens.
constexpr TDialogTemplate kResultsChartsPageTemplate = {
    .Number = kResultsChartsPage,
    .Caption = "",
    .Rect = {0, 0, 400, 250},
    .FontName = {},
    .PointSize = 0,
    .Style = 0,
    .Menu = nullptr,
    .Controls = kResultsChartsControls,
};

// The version text is empty in its row and has the number kAboutVersion, so that code can fill it
// in. The OK button sits about in the middle, with 67 units to its left and 176 - 107 = 69 to its
// right.
constexpr TDialogTemplate kAboutTemplate = {
    .Number = kAboutDialog,
    .Caption = "About quelt",
    .Rect = {12, 17, 176, 140},
    .FontName = kDialogFont,
    .PointSize = 8,
    .Style = kDialogStyle,
    .Menu = nullptr,
    .Controls = kAboutControls,
};

namespace {
// Holds each of the eleven dialog templates above once, in ascending order of Number from 1000 to
// 22000. A new template compiles without being entered here, but AllDialogTemplates would then not
// return it.
constexpr const TDialogTemplate* kTemplates[] = {&kSplashTemplate,
                                                 &kConfigTemplate,
                                                 &kImportTemplate,
                                                 &kProcessTemplate,
                                                 &kAdjustTemplate,
                                                 &kOptionsTemplate,
                                                 &kWatchTemplate,
                                                 &kResultsTablePageTemplate,
                                                 &kResultsSummaryPageTemplate,
                                                 &kResultsChartsPageTemplate,
                                                 &kAboutTemplate};
// Also in ascending order: 100, 2100, 5150. The Configuration menu is listed although its form's
// template points to it already, so code that walks both lists meets it twice.
constexpr const TMenuTemplate* kMenus[] = {&kMainMenuTemplate, &kConfigMenuTemplate,
                                           &kResultsMenuTemplate};
}  // namespace

// The span views a static array, so it stays valid for the whole run and the caller frees nothing.
// No entry is null.
std::span<const TDialogTemplate* const> AllDialogTemplates() {
    return kTemplates;
}
// The same holds for this span. Menus that no dialog template points to, the main and the Results
// menu, appear in this list alone.
std::span<const TMenuTemplate* const> AllMenus() {
    return kMenus;
}

}  // namespace quelt::res
