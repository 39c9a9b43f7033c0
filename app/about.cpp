/*
 * Shows the About template and fills in the version text when the window is set up.
 */
#include "app/about.h"

#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {

TAbout::TAbout(TServices& services, TWindowHandle parent)
    : TDialog(services, parent, res::kAboutTemplate) {}

void TAbout::SetupWindow() {
    SetText(res::kAboutVersion, kVersionText);
}

}  // namespace quelt
