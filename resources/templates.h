#pragma once
// The program's dialog templates and menus. A form hands its template (which
// names its menu) to TDialog, the main window its menu to TFrameWindow.

#include <span>

#include "platform/dialog_template.h"

namespace quelt::res {

// Menus.
extern const TMenuTemplate kMainMenuTemplate;     // menu 100, the main window's
extern const TMenuTemplate kConfigMenuTemplate;   // menu 2100, the Configuration form's
extern const TMenuTemplate kResultsMenuTemplate;  // menu 5150, the Results window's

// Icons.
extern const TIconTemplate kMainIconTemplate;  // icon 1001, the program's

// Dialog templates.
extern const TDialogTemplate kSplashTemplate;   // 1000, the title window
extern const TDialogTemplate kConfigTemplate;   // 2000, the Configuration form
extern const TDialogTemplate kImportTemplate;   // 2500, Import Features
extern const TDialogTemplate kProcessTemplate;  // 3000, the Process form
extern const TDialogTemplate kAdjustTemplate;   // 4000, the Config Adjust form
extern const TDialogTemplate kOptionsTemplate;  // 5000, the Options dialog
extern const TDialogTemplate kWatchTemplate;    // 5100, the Results window's Watch
// The pages of the Results window's tabs: 5200 Table, 5210 Summary, 5220 Charts.
extern const TDialogTemplate kResultsTablePageTemplate;
extern const TDialogTemplate kResultsSummaryPageTemplate;
extern const TDialogTemplate kResultsChartsPageTemplate;
extern const TDialogTemplate kAboutTemplate;  // 22000, the About box

// Every template and menu above, for checks over all of them.
std::span<const TDialogTemplate* const> AllDialogTemplates();
std::span<const TMenuTemplate* const> AllMenus();

}  // namespace quelt::res
