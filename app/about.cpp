#include "app/about.h"

#include "resources/resource_ids.h"

namespace quelt {

TAbout::TAbout(TServices& services, QWidget* parent)
    : TDialog(services, parent, res::kAboutDialog) {}

void TAbout::SetupWindow() {
    SetText(res::kAboutVersion, kVersionText);
}

}  // namespace quelt
