#include "app/splash.h"

#include "resources/templates.h"

namespace quelt {

TPoint CentredOrigin(const TRect& desktop, const TRect& splash) {
    // Integer division truncates toward zero, also for a splash larger than
    // the desktop.
    return {(desktop.Right - desktop.Left) / 2 - (splash.Right - splash.Left) / 2,
            (desktop.Bottom - desktop.Top) / 2 - (splash.Bottom - splash.Top) / 2};
}

TTemporaryDialog::TTemporaryDialog(TServices& services, TWindowHandle parent, int periodMs)
    : TDialog(services, parent, res::kSplashTemplate), periodMs_(periodMs) {}

void TTemporaryDialog::SetupWindow() {
    SetTimer(res::kSplashTimer, periodMs_);
    const TPoint origin = CentredOrigin(DesktopRect(), WindowRect());
    MoveWindow(origin.X, origin.Y);
}

// Any timer message ends the splash; the timer is stopped first so that it
// fires only once.
void TTemporaryDialog::EvTimer(int) {
    KillTimer(res::kSplashTimer);
    PostClose();
}

}  // namespace quelt
