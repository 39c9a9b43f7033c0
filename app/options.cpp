/*
 * Moves the CSV choice between the user settings and two check controls: read when the window is
 * set up, written back on OK. The object keeps no copy, so the controls alone hold an unsaved
 * choice.
 */
#include "app/options.h"

#include "app/user_settings.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {

TOptions::TOptions(TServices& services, TWindowHandle parent)
    : TDialog(services, parent, res::kOptionsTemplate) {
    Bind(kIdOk, &TOptions::CmOk);
    Bind(res::kOptionsHelp, &TOptions::CmHelp);
}

void TOptions::SetupWindow() {
    const bool decimalComma =
        CsvFormatSetting(Services().UserSettings()) == TResultFormat::CsvDecimalComma;
    SetCheck(decimalComma ? res::kOptionsDecimalComma : res::kOptionsComma, true);
}

void TOptions::CmOk() {
    // Only the decimal-comma control is asked; with neither checked, the plain CSV format is
    // saved.
    const TResultFormat format =
        IsChecked(res::kOptionsDecimalComma) ? TResultFormat::CsvDecimalComma : TResultFormat::Csv;
    if (!SetCsvFormatSetting(Services().UserSettings(), format)) {
        MessageBox("The options could not be saved in " + Services().UserSettings().Location(),
                   "Error", TButtons::Ok, TIcon::Exclamation);
        return;
    }
    EndDialog(kIdOk);
}

void TOptions::CmHelp() {
    ShowHelp(res::kHelpContextOptions, res::kOptionsHelp, kIdOk);
}

}  // namespace quelt
